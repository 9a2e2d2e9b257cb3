#include "services/BannerManager.h"

#include "platform/ad_network.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

const EventParams BannerManager::banner1 = adParams("banner", "bottom", "watched");

BannerManager::~BannerManager() {
  if (releaseInstance(Instance, *this)) bannerAdUnitId.clear();
}

void BannerManager::loaded() {
  if (claimInstance(Instance, *this)) bannerAdUnitId = rt().adConfig().bannerUnit;
}

void BannerManager::creation() {
  if (live()) InitializeBannerAds();
}

void BannerManager::InitializeBannerAds() {
  AdNetwork& ads = rt().ads();
  ads.createBanner(bannerAdUnitId, BannerPosition::BottomCenter);
  ads.setBannerBackground(bannerAdUnitId, Color{1, 1, 1, 0});
  ads.onBannerLoaded(lifeline_.bind(this, &BannerManager::OnBannerAdLoadedEvent));
}

void BannerManager::ShowBannerAd() {
  if (Instance) Instance->rt().ads().showBanner(bannerAdUnitId);
}

void BannerManager::HideBannerAd() {
  if (Instance) Instance->rt().ads().hideBanner(bannerAdUnitId);
}

void BannerManager::OnBannerAdLoadedEvent(const std::string&) {
  rt().analytics().report(ad_event::kWatch, banner1);
}

}  // namespace axle
