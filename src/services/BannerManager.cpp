/*
 * Connects the banner placement to the ad SDK and analytics. loaded must run before creation: it
 * claims the single-instance slot and reads the unit id that creation then uses. A copy that loses
 * the claim never creates a banner.
 */
#include "services/BannerManager.h"

#include "platform/ad_network.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

const EventParams BannerManager::banner1 = adParams("banner", "bottom", "watched");

BannerManager::~BannerManager() = default;

void BannerManager::loaded() {
  if (claim_.claim(*this)) bannerAdUnitId = rt().adConfig().bannerUnit;
}

void BannerManager::creation() {
  if (live()) InitializeBannerAds();
}

void BannerManager::InitializeBannerAds() {
  AdNetwork& ads = rt().ads();
  ads.createBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  // Zero alpha makes the area behind the banner transparent.
  ads.setBannerBackground(bannerAdUnitId, Color{1, 1, 1, 0});
  ads.onBannerLoaded(lifeline_.bind(this, &BannerManager::OnBannerAdLoadedEvent));
}

void BannerManager::ShowBannerAd(Runtime& rt) {
  // Without a live placement there is no unit id to show, so the call does nothing.
  if (const BannerManager* live = Instance(rt)) rt.ads().showBanner(live->bannerAdUnitId);
}

void BannerManager::HideBannerAd(Runtime& rt) {
  if (const BannerManager* live = Instance(rt)) rt.ads().hideBanner(live->bannerAdUnitId);
}

void BannerManager::OnBannerAdLoadedEvent(const std::string&) {
  rt().analytics().report(ad_event::kWatch, banner1);
}

}  // namespace axle
