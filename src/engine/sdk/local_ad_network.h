// The ad-mediation SDK's local stand-in. It loads, fails, shows and rewards as its mode says:
//
//   --ads fill     interstitials fill and show; rewarded ads fill, show and grant the reward
//   --ads nofill   every load fails with kErrorNoFill; the banner never loads
//   --ads fail     loads fill, but every show fails to display
//   --ads close    like fill, but a rewarded ad is closed before its reward
//
// Session scripts change one format at a time (scriptCommand): `ads rewarded complete|close|
// fail|nofill`, `ads interstitial fill|nofill|fail`. Load outcomes are decided when a load
// completes, display outcomes when the ad closes. Switching a format to nofill withdraws an ad
// already loaded and reports that as a failed load, so the placement's retries take over.
//
// Timing is unscaled engine time (it runs on while the ad pauses the game): a load completes `loadLatency`
// seconds after it was asked for; a shown ad stays on screen until closeShowing() (the window's close button)
// or, with autoClose, for `adSeconds`. Full-screen ads: displayed, then (rewarded, completed) reward
// received, then hidden.
//
// Threads: every operation may be called from any thread. Every callback reaches the game
// through Runtime::postToMainThread, so it runs on the main thread during the frame's queue
// drain, whichever thread raised it. Timers are delayed calls that a posted call schedules
// on the main thread.
//
// The SDK key is kept only to check its form at initialisation; it is never logged, dumped
// or reported. initialize() refuses a key not of the right form and the SDK then stays not
// initialised: loads fail with kErrorNotInitialized and banners never load.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ad_network.h"

namespace axle {

class Runtime;

enum class RewardedOutcome { Complete, Close, Fail, NoFill };
enum class InterstitialOutcome { Fill, NoFill, Fail };

struct AdMode {
  RewardedOutcome rewarded = RewardedOutcome::Complete;
  InterstitialOutcome interstitial = InterstitialOutcome::Fill;
  bool bannerFill = true;
  // "fill", "nofill", "fail" or "close"; nullopt for anything else.
  static std::optional<AdMode> parse(std::string_view name);
};

struct LocalAdTiming {
  float loadLatency = 0.5f;
  float adSeconds = 2.0f;
  // Headless runs close ads by themselves; the window waits for its close button.
  bool autoClose = true;
};

enum class AdFormat { Interstitial, Rewarded };

// What the window draws its overlay for.
struct ShowingAd {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  std::uint64_t id = 0;  // distinct for every ad shown
  float shownAt = 0;     // unscaled engine time of the frame it appeared in
  float length = 0;      // seconds the viewer waits before it counts as watched (adSeconds)
};

class LocalAdNetwork final : public AdNetwork {
 public:
  static constexpr int kErrorNoFill = 204;
  static constexpr int kErrorNotInitialized = -5601;
  static constexpr int kErrorNotReady = -24;
  static constexpr int kErrorDisplayFailed = -4205;
  static constexpr int kErrorAlreadyShowing = -23;

  explicit LocalAdNetwork(Runtime& rt, AdMode mode = {}, LocalAdTiming timing = {});
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // The identifiers used when a deployment sets none (valid in form, known to no real SDK).
  static AdConfig developmentConfig();

  // `args` is the script line after "ads", e.g. "rewarded close". False with a one-line error.
  bool scriptCommand(std::string_view args, std::string& error);

  // The window's hooks. An ad is reported from the queue drain of the frame it was shown in,
  // with its displayed callback.
  std::optional<ShowingAd> showing() const;
  // A full-screen ad is on screen (what showing() says, without copying it).
  bool fullScreenAdUp() const;
  // Closes the ad on screen; `completed` says the viewer waited it out (a rewarded ad then
  // grants its reward unless its outcome is close). Does nothing when no ad shows.
  void closeShowing(bool completed);
  bool bannerVisible() const;

  // For the state dump's "services": initialisation, banner, loads asked for, ads shown.
  nlohmann::ordered_json record() const;

  // AdNetwork
  void setSdkKey(std::string_view key) override;
  bool isInitialized() const override;
  void initialize() override;
  void onInitialized(std::function<void()> handler) override;
  void setInterstitialCallbacks(AdCallbacks callbacks) override;
  void loadInterstitial(std::string_view unit) override;
  bool isInterstitialReady(std::string_view unit) const override;
  void showInterstitial(std::string_view unit) override;
  void setRewardedCallbacks(AdCallbacks callbacks) override;
  void loadRewarded(std::string_view unit) override;
  bool isRewardedReady(std::string_view unit) const override;
  void showRewarded(std::string_view unit) override;
  void onBannerLoaded(std::function<void(const std::string& unit)> handler) override;
  void createBanner(std::string_view unit, BannerPosition position) override;
  void setBannerBackground(std::string_view unit, Color color) override;
  void showBanner(std::string_view unit) override;
  void hideBanner(std::string_view unit) override;

 private:
  struct Core;
  // Shared with the calls in flight, so a network dropped before the engine leaves nothing
  // dangling in its queue.
  std::shared_ptr<Core> core_;
};

}  // namespace axle
