// The ad-mediation SDK as the ad placements use it. Every callback reaches the game on the
// main thread (the engine's main-thread queue).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace axle {

// Deployment settings of the placements (validated by the engine at start; the key is a
// secret: never log, dump or report it).
struct AdConfig {
  std::string sdkKey;
  std::string bannerUnit;
  std::string interstitialUnit;
  std::string rewardedUnit;
};

enum class BannerPosition { BottomCenter, TopCenter };

struct AdCallbacks {
  std::function<void(const std::string& unit)> loaded;
  std::function<void(const std::string& unit, int error)> loadFailed;
  std::function<void(const std::string& unit, int error)> displayFailed;
  std::function<void(const std::string& unit)> displayed;
  std::function<void(const std::string& unit)> clicked;
  std::function<void(const std::string& unit)> hidden;
  std::function<void(const std::string& unit)> rewardReceived;  // rewarded ads only
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void setSdkKey(std::string_view key) = 0;
  virtual bool isInitialized() const = 0;
  virtual void initialize() = 0;
  virtual void onInitialized(std::function<void()> handler) = 0;

  virtual void setInterstitialCallbacks(AdCallbacks callbacks) = 0;
  virtual void loadInterstitial(std::string_view unit) = 0;
  virtual bool isInterstitialReady(std::string_view unit) const = 0;
  virtual void showInterstitial(std::string_view unit) = 0;

  virtual void setRewardedCallbacks(AdCallbacks callbacks) = 0;
  virtual void loadRewarded(std::string_view unit) = 0;
  virtual bool isRewardedReady(std::string_view unit) const = 0;
  virtual void showRewarded(std::string_view unit) = 0;

  // Each subscriber is called once per banner load.
  virtual void onBannerLoaded(std::function<void(const std::string& unit)> handler) = 0;
  virtual void createBanner(std::string_view unit, BannerPosition position) = 0;
  virtual void setBannerBackground(std::string_view unit, Color color) = 0;
  virtual void showBanner(std::string_view unit) = 0;
  virtual void hideBanner(std::string_view unit) = 0;
};

}  // namespace axle
