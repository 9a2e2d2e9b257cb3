// A headless engine with the ad placements and an ad SDK the test drives by hand: it records
// what the placements asked for (load requests with their engine time, shows, banner calls)
// and lets the test raise the SDK's callbacks between frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sdk/recording_analytics.h"
#include "platform/ad_network.h"
#include "platform/scene_object.h"
#include "services/BannerManager.h"
#include "services/InterstitialManager.h"
#include "services/RewardManager.h"
#include "services/initializeAds.h"
#include "support/code_scenes.h"

namespace axle::test {

class FakeAdNetwork : public AdNetwork {
 public:
  explicit FakeAdNetwork(const Runtime& rt) : rt_(rt) {}

  bool initialized = true;
  bool initializeSucceeds = true;
  bool interstitialReady = true;  // a show does not use it up: the test decides
  bool rewardedReady = true;
  std::string sdkKey;
  int initializeCalls = 0;
  int initializedSubscribers = 0;
  AdCallbacks interstitial, rewarded;
  std::vector<std::function<void(const std::string&)>> bannerHandlers;
  std::vector<float> interstitialLoads, rewardedLoads;  // engine time of each request
  std::vector<std::string> calls;                       // shows and banner calls, in order

  void setSdkKey(std::string_view key) override { sdkKey = key; }
  bool isInitialized() const override { return initialized; }
  void initialize() override {
    ++initializeCalls;
    initialized = initializeSucceeds;
  }
  void onInitialized(std::function<void()>) override { ++initializedSubscribers; }
  void setInterstitialCallbacks(AdCallbacks c) override { interstitial = std::move(c); }
  void loadInterstitial(std::string_view) override { interstitialLoads.push_back(rt_.time()); }
  bool isInterstitialReady(std::string_view) const override { return interstitialReady; }
  void showInterstitial(std::string_view unit) override {
    calls.push_back("showInterstitial " + std::string(unit));
  }
  void setRewardedCallbacks(AdCallbacks c) override { rewarded = std::move(c); }
  void loadRewarded(std::string_view) override { rewardedLoads.push_back(rt_.time()); }
  bool isRewardedReady(std::string_view) const override { return rewardedReady; }
  void showRewarded(std::string_view unit) override { calls.push_back("showRewarded " + std::string(unit)); }
  void onBannerLoaded(std::function<void(const std::string&)> h) override {
    bannerHandlers.push_back(std::move(h));
  }
  void createBanner(std::string_view unit, BannerPosition p) override {
    calls.push_back("createBanner " + std::string(unit) +
                    (p == BannerPosition::BottomCenter ? " bottom" : " top"));
  }
  void setBannerBackground(std::string_view unit, Color c) override {
    calls.push_back("bannerBackground " + std::string(unit) + " " + std::to_string(c.r) + " " +
                    std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a));
  }
  void showBanner(std::string_view unit) override { calls.push_back("showBanner " + std::string(unit)); }
  void hideBanner(std::string_view unit) override { calls.push_back("hideBanner " + std::string(unit)); }

  void bannerLoaded() {
    for (auto& h : bannerHandlers) h(kBanner);
  }
  int count(std::string_view call) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(call, 0) == 0;
    return n;
  }

  static constexpr const char* kBanner = "bbbbbbbbbbbbbbbb";

 private:
  const Runtime& rt_;
};

// Which placements a scene holds, each on its own root object.
struct Placements {
  bool init = true, banner = true, interstitial = true, rewarded = true;
};

inline void addPlacements(World& w, Placements p) {
  if (p.init) w.createObject("initAds").addComponent<initializeAds>();
  if (p.banner) w.createObject("banner").addComponent<BannerManager>();
  if (p.interstitial) w.createObject("interstitial").addComponent<InterstitialManager>();
  if (p.rewarded) w.createObject("rewarded").addComponent<RewardManager>();
}

// Readable form of a report: the name, then each entry in order; strings quoted, ints bare,
// floats with an "f".
inline std::string describe(const RecordedEvent& e) {
  std::string out = e.event + " {";
  for (const auto& [k, v] : e.params.entries()) {
    if (out.back() != '{') out += ", ";
    out += k + "=";
    if (const auto* s = std::get_if<std::string>(&v)) {
      out += '"' + *s + '"';
    } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
      out += std::to_string(*i);
    } else {
      out += std::to_string(std::get<float>(v)) + "f";
    }
  }
  return out + "}";
}

class PlacementRig {
 public:
  static AdConfig config() {
    return {std::string(86, 'K'), FakeAdNetwork::kBanner, "aaaaaaaaaaaaaaaa", "cccccccccccccccc"};
  }

  // Scene 0 and every scene after it hold `scene` placements.
  explicit PlacementRig(Placements scene = {}, int sceneCount = 2) : ads(engine), analytics(&engine) {
    for (int i = 0; i < sceneCount; ++i) scenes.add([scene](World& w) { addPlacements(w, scene); });
    engine.setSceneProvider(&scenes);
    engine.setAds(&ads);
    engine.setAnalytics(&analytics);
    engine.setAdConfig(config());
    engine.setLogSink([this](std::string_view l) { logged.emplace_back(l); });
    engine.start(0);
    engine.runFrame();
  }

  // Runs frames until engine time reaches `t` (the last frame run is at `t`).
  void runUntil(float t) {
    while (engine.time() < t - 1e-4f) engine.runFrame();
  }
  void loadScene(int index) {
    engine.loadScene(index);
    engine.runFrame();
  }

  // The requester's side of the calling protocol.
  void requestReward(const char* placement, bool arm = true) {
    RewardManager::Instance(engine)->reward1.set("placement", placement);
    RewardManager::Instance(engine)->showr = arm;
    RewardManager::Instance(engine)->ShowRewardAd([this] { granted.push_back(analytics.events().size()); });
  }
  void requestInterstitial(const char* placement) {
    InterstitialManager::Instance(engine)->interstitial.set("placement", placement);
    InterstitialManager::Instance(engine)->ShowInterstitialAd();
  }
  // Grants the reward of the rewarded ad on screen, as the SDK does.
  void grantReward() { ads.rewarded.rewardReceived(PlacementRig::config().rewardedUnit); }

  std::vector<std::string> reports() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events()) out.push_back(describe(e));
    return out;
  }
  template <class T>
  int countInWorld() {
    int n = 0;
    engine.world().forEachObject([&](SceneObject& o) { n += o.getComponent<T>() != nullptr; });
    return n;
  }

  Engine engine;
  test::CodeScenes scenes;
  FakeAdNetwork ads;
  RecordingAnalytics analytics;
  std::vector<std::string> logged;
  std::vector<std::size_t> granted;  // reports already sent when each reward callback ran
};

}  // namespace axle::test
