/*
 * Shows a rewarded ad for a requester and passes the granted reward back to it. loaded and
 * creation claim the slot, subscribe the handlers and start the first load. ShowRewardAd stores
 * the requester's callback, which the reward handler runs later. That handler also raises
 * `showinter`, which InterstitialManager reads before showing an ad and frame lowers again.
 */
#include "services/RewardManager.h"

#include "platform/ad_network.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"

namespace axle {

namespace {
constexpr float kSuppressSeconds = 15.0f;
}

RewardManager::RewardManager() : reward1(adParams("rewarded", "rewarded", "success")) {}

RewardManager::~RewardManager() = default;

void RewardManager::describe(FieldVisitor& v) {
  v.field("showinter", showinter);
  v.field("showr", showr);
}

void RewardManager::loaded() {
  if (claim_.claim(*this)) adUnitId = rt().adConfig().rewardedUnit;
}

void RewardManager::creation() {
  if (live()) InitializeRewardedAds();
}

void RewardManager::frame() {
  // Measured from the latest reward: rewards at seconds 100 and 110 keep the flag up until a frame
  // after second 125.
  if (live() && moreThanSince(rt().time(), time, kSuppressSeconds)) showinter = false;
}

void RewardManager::InitializeRewardedAds() {
  AdCallbacks callbacks;
  callbacks.loaded = lifeline_.bind(this, &RewardManager::OnRewardedAdLoadedEvent);
  callbacks.loadFailed = lifeline_.bind(this, &RewardManager::OnRewardedAdFailedEvent);
  callbacks.displayFailed = lifeline_.bind(this, &RewardManager::OnRewardedAdFailedToDisplayEvent);
  callbacks.displayed = lifeline_.bind(this, &RewardManager::OnRewardedAdDisplayedEvent);
  callbacks.clicked = lifeline_.bind(this, &RewardManager::OnRewardedAdClickedEvent);
  callbacks.hidden = lifeline_.bind(this, &RewardManager::OnRewardedAdDismissedEvent);
  callbacks.rewardReceived = lifeline_.bind(this, &RewardManager::OnRewardedAdReceivedRewardEvent);
  // Subscribed before the first load, so that its outcome reaches the handlers.
  rt().ads().setRewardedCallbacks(std::move(callbacks));
  LoadRewardedAd();
}

void RewardManager::LoadRewardedAd() { rt().ads().loadRewarded(adUnitId); }

void RewardManager::ShowRewardAd(std::function<void()> onReward) {
  AdNetwork& ads = rt().ads();
  if (!ads.isInitialized()) return;
  Analytics& analytics = rt().analytics();
  if (ads.isRewardedReady(adUnitId) && showr) {
    // Stored before the ad is shown, so a reward finds its callback; it replaces the previous
    // requester's.
    onRewardEvent = std::move(onReward);
    ads.showRewarded(adUnitId);
    reportAd(analytics, ad_event::kAvailable, reward1, "success", "true");
    reportAd(analytics, ad_event::kStarted, reward1, "start", "true");
  } else {
    reportAd(analytics, ad_event::kAvailable, reward1, "not_available", "true");
  }
  // Both branches end disarmed, so the next requester must set `showr` again even after a refusal.
  showr = false;
}

void RewardManager::OnRewardedAdLoadedEvent(const std::string&) { retryAttempt = 0; }

void RewardManager::OnRewardedAdFailedEvent(const std::string&, int) {
  ++retryAttempt;
  // The counter is already raised, so the first retry comes after 2 s; a successful load resets
  // it.
  invokeLater(&RewardManager::LoadRewardedAd, adRetryDelay(retryAttempt));
}

void RewardManager::OnRewardedAdFailedToDisplayEvent(const std::string&, int) { LoadRewardedAd(); }

// Reports nothing: here the watch event waits for the reward, whereas an interstitial reports it
// on display.
void RewardManager::OnRewardedAdDisplayedEvent(const std::string&) {}

void RewardManager::OnRewardedAdClickedEvent(const std::string&) {}

void RewardManager::OnRewardedAdDismissedEvent(const std::string&) { LoadRewardedAd(); }

// The callback may be empty, and calling an empty std::function throws, hence the check. It stays
// stored afterwards, until the next shown ad replaces it.
void RewardManager::OnRewardedAdReceivedRewardEvent(const std::string&) {
  // The requester grants its bonus here, before the report.
  if (onRewardEvent) onRewardEvent();
  reportAd(rt().analytics(), ad_event::kWatch, reward1, "watched", "true");
  showinter = true;
  // Restarts the suppression period that frame measures; without it an old time would let the next
  // frame clear `showinter` at once.
  time = rt().time();
  rt().log("we4");
}

}  // namespace axle
