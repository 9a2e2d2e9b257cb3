/*
 * Keeps an interstitial loading or ready and decides whether a request may show it. loaded claims
 * the slot and reads the unit id, then creation subscribes the handlers and starts the first load.
 * Requests pass the checks in ShowInterstitialAd, while the SDK's callbacks reload after a
 * dismissal or failure. All reports share the one map `interstitial`, so its placement name
 * carries over from the request to the later watch report.
 */
#include "services/InterstitialManager.h"

#include "platform/ad_network.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "services/RewardManager.h"

namespace axle {

namespace {
constexpr float kMinSecondsBetween = 20.0f;
}

InterstitialManager::InterstitialManager()
    : interstitial(adParams("interstitial", "ad_on_play", "success")) {}

InterstitialManager::~InterstitialManager() = default;

void InterstitialManager::loaded() {
  if (claim_.claim(*this)) adUnitId = rt().adConfig().interstitialUnit;
}

void InterstitialManager::creation() {
  if (!live()) return;
  InitializeInterstitialAds();
  // Counts creation as a showing: created at second 5, the placement still refuses a request at
  // second 15.
  tt = rt().time();
}

void InterstitialManager::InitializeInterstitialAds() {
  AdCallbacks callbacks;
  callbacks.loaded = lifeline_.bind(this, &InterstitialManager::OnInterstitialLoadedEvent);
  callbacks.loadFailed = lifeline_.bind(this, &InterstitialManager::OnInterstitialFailedEvent);
  callbacks.displayFailed = lifeline_.bind(this, &InterstitialManager::InterstitialFailedToDisplayEvent);
  callbacks.hidden = lifeline_.bind(this, &InterstitialManager::OnInterstitialDismissedEvent);
  callbacks.displayed = lifeline_.bind(this, &InterstitialManager::OnInterstitialDisplayedEvent);
  // Handlers go in before the first load, so that its outcome finds them.
  rt().ads().setInterstitialCallbacks(std::move(callbacks));
  LoadInterstitial();
}

void InterstitialManager::LoadInterstitial() { rt().ads().loadInterstitial(adUnitId); }

void InterstitialManager::Request(Runtime& rt, const char* placement) {
  InterstitialManager* ads = Instance(rt);
  if (!ads) return;
  ads->interstitial.set("placement", placement);
  ads->ShowInterstitialAd();
}

void InterstitialManager::ShowInterstitialAd() {
  AdNetwork& ads = rt().ads();
  if (!ads.isInitialized()) return;
  Analytics& analytics = rt().analytics();
  if (!ads.isInterstitialReady(adUnitId)) {
    reportAd(analytics, ad_event::kAvailable, interstitial, "not_available", "false");
    return;
  }
  // Without a rewarded placement nothing suppresses interstitials.
  const RewardManager* reward = RewardManager::Instance(rt());
  const bool suppressed = reward && reward->showinter;
  const float now = rt().time();
  // A refusal here reports nothing and leaves tt alone, so repeated requests do not prolong the
  // wait.
  if (!moreThanSince(now, tt, kMinSecondsBetween) || suppressed) return;
  // Set when the ad is requested from the SDK, not when it appears, so a failed display also uses
  // up the interval.
  tt = now;
  ads.showInterstitial(adUnitId);
  reportAd(analytics, ad_event::kAvailable, interstitial, "success", "true");
  reportAd(analytics, ad_event::kStarted, interstitial, "start", "true");
}

// Ends the run of failures, so the next failed load waits 2 s again.
void InterstitialManager::OnInterstitialLoadedEvent(const std::string&) { retryAttempt = 0; }

void InterstitialManager::OnInterstitialFailedEvent(const std::string&, int) {
  // Counted before the delay is computed: the first failure waits 2 s, the third 8 s, the sixth
  // and later ones 64 s.
  ++retryAttempt;
  invokeLater(&InterstitialManager::LoadInterstitial, adRetryDelay(retryAttempt));
}

// Reloads at once; the back-off applies to failed loads only.
void InterstitialManager::InterstitialFailedToDisplayEvent(const std::string&, int) { LoadInterstitial(); }

void InterstitialManager::OnInterstitialDismissedEvent(const std::string&) { LoadInterstitial(); }

void InterstitialManager::OnInterstitialDisplayedEvent(const std::string&) {
  reportAd(rt().analytics(), ad_event::kWatch, interstitial, "watched", "true");
}

}  // namespace axle
