// Services that do nothing, used where a run has not been given the real stand-ins.
#pragma once

#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/haptics.h"
#include "platform/social_network.h"

namespace axle {

// Drops each report with its name and parameters unread, so callers need no check for a missing
// service.
class NullAnalytics : public Analytics {
 public:
  void report(std::string_view, const EventParams&) override {}
};

// Holds no state, so play and stop calls can come in any order.
class NullHaptics : public Haptics {
 public:
  void play(HapticKind) override {}
  void playContinuous(float, float, float) override {}
  void stopContinuous() override {}
  void stopAll() override {}
};

// Stays uninitialised for good: the callback given to initialize() is dropped without being
// called, so nothing may wait for it.
class NullSocialNetwork : public SocialNetwork {
 public:
  bool isInitialized() const override { return false; }
  void initialize(std::function<void()>) override {}
  void activateApp() override {}
};

// An ad SDK that never initialises and never fills.
class NullAdNetwork : public AdNetwork {
 public:
  void setSdkKey(std::string_view) override {}
  bool isInitialized() const override { return false; }
  void initialize() override {}
  void onInitialized(std::function<void()>) override {}
  // Loading and showing below call none of these callbacks, so a caller that waits for one after a
  // show would wait for ever.
  void setInterstitialCallbacks(AdCallbacks) override {}
  void loadInterstitial(std::string_view) override {}
  bool isInterstitialReady(std::string_view) const override { return false; }
  void showInterstitial(std::string_view) override {}
  void setRewardedCallbacks(AdCallbacks) override {}
  void loadRewarded(std::string_view) override {}
  // A caller that checks for a ready ad first never gets as far as showRewarded().
  bool isRewardedReady(std::string_view) const override { return false; }
  void showRewarded(std::string_view) override {}
  void onBannerLoaded(std::function<void(const std::string&)>) override {}
  void createBanner(std::string_view, BannerPosition) override {}
  void setBannerBackground(std::string_view, Color) override {}
  void showBanner(std::string_view) override {}
  void hideBanner(std::string_view) override {}
};

}  // namespace axle
