// Start-up: initializeAds with the ad and social SDKs, and the placements over the local ad
// network end to end, with good and refused deployment settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/sdk/ad_settings.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/local_social_network.h"
#include "scenarios/temp_dir.h"
#include "services/placement_rig.h"

namespace axle::test {
namespace {

TEST(InitializeAds, PassesTheKeyOnEveryLoadAndInitialisesOnlyWhenNeeded) {
  struct Case {
    bool initialisedBefore;
    int initializeCalls;
  };
  // An SDK that is already up must get the key again but no second initialize call; one that is
  // down needs exactly one.
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    SCOPED_TRACE(c.initialisedBefore);
    PlacementRig rig(Placements{.banner = false, .interstitial = false, .rewarded = false});
    EXPECT_EQ(rig.ads.sdkKey, PlacementRig::config().sdkKey);
    rig.ads.initialized = c.initialisedBefore;
    rig.ads.initializeCalls = 0;
    // The rig's own first load has already set the key and may have initialised the SDK, so the
    // flag, the counter and the key are put back before the second load is measured.
    rig.ads.sdkKey.clear();
    rig.loadScene(1);
    EXPECT_EQ(rig.ads.sdkKey, PlacementRig::config().sdkKey);
    EXPECT_EQ(rig.ads.initializeCalls, c.initializeCalls);
    // This counter is not reset above, so 2 covers the rig's first load and the reload, whether or
    // not the SDK was up.
    EXPECT_EQ(rig.ads.initializedSubscribers, 2);
  }
}

TEST(InitializeAds, ReportsTheAppActivatedToTheSocialNetwork) {
  for (bool socialReady : {false, true}) {
    SCOPED_TRACE(socialReady);
    Engine engine;
    LocalSocialNetwork social(engine);
    // When the test initialises the SDK itself, that is the one call expected below, so the
    // component must add none. When it does not, the component has to make the call. The
    // activation is reported once either way.
    if (socialReady) social.initialize({});
    engine.setSocial(&social);
    CodeScenes scenes;
    scenes.add([](World& w) { w.createObject("initAds").addComponent<initializeAds>(); });
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrames(2);
    EXPECT_EQ(social.initializeCalls(), 1);
    EXPECT_EQ(social.activations(), 1);
  }
}

// The real stand-in behind the placements, set up from ads.json as the game starts.
class LocalStartUp : public ::testing::Test {
 protected:
  TempDir tmp;
  void start(const std::string& adsJson) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the settings are read.
    std::ofstream(tmp / "ads.json") << adsJson;
    // The lookup answers nullopt to every name, so it can supply no setting that would hide what
    // the file holds.
    settings = AdSettings::load(tmp.path(), [](const char*) { return std::nullopt; });
    // The configuration, the SDKs and the log sink are attached before `engine.start` loads scene
    // 0, so the placements find them when they are created.
    engine.setAdConfig(settings.config());
    engine.setAds(&ads);
    engine.setAnalytics(&analytics);
    engine.setLogSink([this](std::string_view l) { logged.emplace_back(l); });
    scenes.add([](World& w) { addPlacements(w, Placements{}); });
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFor(1);
  }

  // Declared ahead of the ad network and the analytics, which are built from it; members are
  // destroyed in reverse order, so the engine outlives both.
  Engine engine;
  LocalAdNetwork ads{engine, AdMode{}, LocalAdTiming{0.25f, 1.0f, true}};
  RecordingAnalytics analytics{&engine};
  CodeScenes scenes;
  AdSettings settings;
  std::vector<std::string> logged;
};

// A well-formed key for these tests: 43 + 43 = 86 characters, letters and underscores.
const std::string kKey = std::string(43, 'k') + std::string(43, '_');

std::string adsJson(const std::string& key) {
  return R"({"sdk_key": ")" + key + R"(", "banner_unit": "00000000000000b1",
             "interstitial_unit": "00000000000000a1", "rewarded_unit": "00000000000000c1"})";
}

TEST_F(LocalStartUp, ARewardedAdFromRequestToGrantedBonus) {
  start(adsJson(kKey));
  ASSERT_TRUE(settings.ok()) << settings.error();
  ASSERT_TRUE(ads.isInitialized());
  ASSERT_TRUE(ads.isRewardedReady("00000000000000c1"));
  int bonus = 0;
  RewardManager::Instance(engine)->reward1.set("placement", "GemMultiply");
  // The request is refused unless it is armed first. The two seconds run afterwards cover the ad,
  // its reward and the load that follows closing.
  RewardManager::Instance(engine)->showr = true;
  RewardManager::Instance(engine)->ShowRewardAd([&] { ++bonus; });
  engine.runFor(2);
  EXPECT_EQ(bonus, 1);
  EXPECT_EQ(analytics.count("video_ads_watch"), 2);  // the banner's load and the reward
  EXPECT_EQ(logged, std::vector<std::string>{"we4"});
  EXPECT_TRUE(ads.isRewardedReady("00000000000000c1")) << "the next one was loaded after closing";
}

TEST_F(LocalStartUp, AMalformedKeyKeepsTheSdkDownAndTheGameSilent) {
  // Three characters are cut and three added, so the key still has 86 and its length cannot be the
  // reason for the refusal; only the characters `+/=` differ in kind.
  const std::string badKey = kKey.substr(3) + "+/=";
  start(adsJson(badKey));
  ASSERT_FALSE(settings.ok());
  EXPECT_NE(settings.error().find("sdk_key"), std::string::npos) << settings.error();
  // The message must name the field without repeating the key's value, so a refused key does not
  // end up in a log.
  EXPECT_EQ(settings.error().find(badKey), std::string::npos) << settings.error();
  EXPECT_FALSE(ads.isInitialized());

  // The long wait gives any delayed retry time to show. Then each placement is asked once, the
  // rewarded one armed, so that silence cannot be put down to a missing request.
  engine.runFor(30);
  RewardManager::Instance(engine)->showr = true;
  RewardManager::Instance(engine)->ShowRewardAd([] {});
  InterstitialManager::Instance(engine)->ShowInterstitialAd();
  BannerManager::ShowBannerAd(engine);
  engine.runFor(5);
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_FALSE(ads.bannerVisible());
  EXPECT_TRUE(logged.empty());
}

}  // namespace
}  // namespace axle::test
