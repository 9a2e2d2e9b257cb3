// The banner placement: creates the bottom banner once and shows or hides it on request.
//
// The banner operations are class-wide, so any component may call ShowBannerAd(rt()) or
// HideBannerAd(rt()); they do nothing until a banner placement has been loaded in that game.
// Like the two other placements it is a single instance per running game: the first one
// loaded becomes `Instance(rt())` and survives scene loads, and a later copy destroys its
// object when loaded. (Without this guard every
// retried scene would add a banner and one more "video_ads_watch" per banner load.)
//
// Reports "video_ads_watch" with `banner1` each time the SDK says the banner loaded.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"

namespace axle {

class BannerManager : public Component {
  AXLE_COMPONENT(BannerManager)
 public:
  ~BannerManager() override;

  // Single-instance guard; the unit id comes from the deployment's ad settings.
  void loaded() override;
  // InitializeBannerAds.
  void creation() override;

  void InitializeBannerAds();
  static void ShowBannerAd(Runtime& rt);
  static void HideBannerAd(Runtime& rt);

  static BannerManager* Instance(Runtime& rt) { return liveInstance<BannerManager>(rt); }

 private:
  bool live() const { return claim_.live(); }
  void OnBannerAdLoadedEvent(const std::string& unit);

  std::string bannerAdUnitId;
  static const EventParams banner1;
  InstanceClaim claim_;
  Lifeline lifeline_;
};

}  // namespace axle
