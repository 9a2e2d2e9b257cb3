// The banner placement: creates the bottom banner once and shows or hides it on request.
//
// The banner operations are class-wide, so any component may call ShowBannerAd or
// HideBannerAd; they do nothing until a banner placement has been loaded. Like the two other
// placements it is a single instance: the first one loaded becomes `Instance` and survives
// scene loads, and a later copy destroys its object when loaded. (Without this guard every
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
  static void ShowBannerAd();
  static void HideBannerAd();

  static inline BannerManager* Instance = nullptr;

 private:
  bool live() const { return Instance == this; }
  void OnBannerAdLoadedEvent(const std::string& unit);

  static inline std::string bannerAdUnitId;
  static const EventParams banner1;
  Lifeline lifeline_;
};

}  // namespace axle
