// The interstitial placement: keeps one interstitial loaded and shows it on request, at most
// once per 20 s and never while a granted reward suppresses interstitials.
//
// A single instance per running game: the first one loaded becomes `Instance(rt())` and
// survives scene loads; a later copy destroys its object when loaded and does nothing else.
// The slot clears itself when its component is destroyed, so it never points at a dead
// placement, and it goes with its engine.
//
// Requesters set "placement" in `interstitial`, then call ShowInterstitialAd on
// `Instance(rt())`.
// Reports: "video_ads_available" (shown: "success"; none loaded: "not_available" with
// "connection" "false"), then "video_ads_started" for a shown ad, and "video_ads_watch" when
// the SDK says it is on screen. Nothing is reported while the ad SDK is not initialised.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"

namespace axle {

class InterstitialManager : public Component {
  AXLE_COMPONENT(InterstitialManager)
 public:
  InterstitialManager();
  ~InterstitialManager() override;

  // Single-instance guard; the unit id comes from the deployment's ad settings.
  void loaded() override;
  // Subscribes the handlers, asks for the first interstitial and starts the 20 s gate.
  void creation() override;

  void InitializeInterstitialAds();
  void ShowInterstitialAd();

 private:
  std::string adUnitId;
  std::int32_t retryAttempt = 0;

 public:
  static InterstitialManager* Instance(Runtime& rt) { return liveInstance<InterstitialManager>(rt); }
  // Sets "placement" and asks the game's placement for an interstitial; nothing without one.
  static void Request(Runtime& rt, const char* placement);
  EventParams interstitial;

 private:
  bool live() const { return claim_.live(); }
  void LoadInterstitial();
  void OnInterstitialLoadedEvent(const std::string& unit);
  void OnInterstitialFailedEvent(const std::string& unit, int error);
  void InterstitialFailedToDisplayEvent(const std::string& unit, int error);
  void OnInterstitialDismissedEvent(const std::string& unit);
  void OnInterstitialDisplayedEvent(const std::string& unit);

  float tt = 0;  // engine time of the last interstitial shown, or of creation
  InstanceClaim claim_;
  Lifeline lifeline_;
};

}  // namespace axle
