// The rewarded placement: keeps one rewarded ad loaded, shows it to a requester that armed it
// and calls the requester back when the SDK grants the reward.
//
// A single instance per running game, guarded like InterstitialManager (`Instance(rt())`
// clears itself when its component is destroyed).
//
// Calling protocol, in one step: set "placement" in `reward1`, set `showr`, call
// ShowRewardAd(callback) on `Instance(rt())`. The callback runs on the main thread only if the
// reward is granted; a refused request drops it. Every request clears `showr`. A granted
// reward sets `showinter`, which keeps interstitials away until the first frame more than
// 15 s later, and writes the debug line "we4".
// The reward may arrive after the requester's scene was unloaded: a requester hands over its
// operation bound through a Lifeline it owns (ad_common.h), so a late reward does nothing
// instead of calling into a destroyed component.
//
// Reports: "video_ads_available" ("success", or "not_available" when no ad is loaded or
// `showr` is not set), "video_ads_started" for a shown ad, and "video_ads_watch" after the
// requester's callback ran. Nothing is reported while the ad SDK is not initialised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"

namespace axle {

class RewardManager : public Component {
  AXLE_COMPONENT(RewardManager)
 public:
  RewardManager();
  ~RewardManager() override;

  void describe(FieldVisitor& v) override;
  // Single-instance guard; the unit id comes from the deployment's ad settings.
  void loaded() override;
  // Subscribes the handlers and asks for the first rewarded ad.
  void creation() override;
  // Lifts the interstitial suppression more than 15 s after the last reward.
  void frame() override;

  void InitializeRewardedAds();
  void ShowRewardAd(std::function<void()> onReward);

  static RewardManager* Instance(Runtime& rt) { return liveInstance<RewardManager>(rt); }
  EventParams reward1;

 private:
  std::string adUnitId;
  std::int32_t retryAttempt = 0;
  float time = 0;  // engine time of the last reward granted

 public:
  bool showinter = false;
  bool showr = false;

 private:
  bool live() const { return claim_.live(); }
  void LoadRewardedAd();
  void OnRewardedAdLoadedEvent(const std::string& unit);
  void OnRewardedAdFailedEvent(const std::string& unit, int error);
  void OnRewardedAdFailedToDisplayEvent(const std::string& unit, int error);
  void OnRewardedAdDisplayedEvent(const std::string& unit);
  void OnRewardedAdClickedEvent(const std::string& unit);
  void OnRewardedAdDismissedEvent(const std::string& unit);
  void OnRewardedAdReceivedRewardEvent(const std::string& unit);

  std::function<void()> onRewardEvent;
  InstanceClaim claim_;
  Lifeline lifeline_;
};

}  // namespace axle
