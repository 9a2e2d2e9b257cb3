// The social and haptics stand-ins and the state dump's "services" record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/local_haptics.h"
#include "engine/sdk/local_social_network.h"
#include "engine/sdk/services_record.h"

namespace axle::test {
namespace {

TEST(LocalSocialNetwork, InitialisesAndCompletesThroughTheQueue) {
  Engine engine;
  LocalSocialNetwork social(engine);
  EXPECT_FALSE(social.isInitialized());
  int done = 0;
  social.initialize([&] {
    ++done;
    social.activateApp();
  });
  EXPECT_TRUE(social.isInitialized());
  EXPECT_EQ(done, 0);
  engine.runFrame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(nlohmann::json::parse(social.record().dump()),
            (nlohmann::json{{"initialized", true}, {"initialize_calls", 1}, {"activations", 1}}));
}

TEST(LocalHaptics, CountsEveryCallAndKeepsTheLatestInOrder) {
  LocalHaptics h;
  h.play(HapticKind::LightImpact);
  h.playContinuous(0.5f, 0.25f, 2.0f);
  // With the two calls before and the two after, this makes 44 calls, more than the recent list
  // keeps.
  for (int i = 0; i < 40; ++i) h.play(HapticKind::RigidImpact);
  h.stopContinuous();
  h.stopAll();
  EXPECT_EQ(h.played(HapticKind::LightImpact), 1);
  EXPECT_EQ(h.played(HapticKind::RigidImpact), 40);
  EXPECT_EQ(h.played(HapticKind::Success), 0);
  EXPECT_EQ(h.continuousCalls(), 1);
  EXPECT_EQ(h.stopAllCalls(), 1);
  EXPECT_EQ(h.stopContinuousCalls(), 1);

  const auto recent = h.recent();
  ASSERT_EQ(recent.size(), LocalHaptics::kRecent);
  EXPECT_EQ(recent.back().type, HapticCall::Type::StopAll);
  // The oldest kept entry is a rigid impact, so the light impact and the continuous call have
  // already dropped off the list, while their counters above still hold them.
  EXPECT_EQ(recent.front().kind, HapticKind::RigidImpact);

  const nlohmann::json r = nlohmann::json::parse(h.record().dump());
  EXPECT_EQ(r["played"]["rigid_impact"], 40);
  EXPECT_EQ(r["played"]["light_impact"], 1);
  EXPECT_EQ(r["recent"].back(), (nlohmann::json{{"call", "stop_all"}}));
  // The second entry from the end: stopContinuous came just before stopAll.
  EXPECT_EQ(r["recent"][LocalHaptics::kRecent - 2], (nlohmann::json{{"call", "stop_continuous"}}));
  EXPECT_EQ(r["stop_continuous"], 1);
}

TEST(LocalHaptics, RecentListsAFewCallsAsGiven) {
  LocalHaptics h;
  // 0.5, 0.25 and 2.0 are exact in binary, so the floats compare equal to the double literals in
  // the expected JSON.
  h.playContinuous(0.5f, 0.25f, 2.0f);
  h.play(HapticKind::Success);
  EXPECT_EQ(
      nlohmann::json::parse(h.record()["recent"].dump()),
      (nlohmann::json{{{"call", "continuous"}, {"intensity", 0.5}, {"sharpness", 0.25}, {"duration", 2.0}},
                      {{"call", "play"}, {"kind", "success"}}}));
}

TEST(ServicesRecord, ShowsAdsSocialAndHapticsButNeverTheKey) {
  Engine engine;
  LocalAdNetwork ads(engine, AdMode{}, {0.0f, 0.0f, true});
  LocalSocialNetwork social(engine);
  LocalHaptics haptics;
  const std::string key = LocalAdNetwork::developmentConfig().sdkKey;
  ads.setSdkKey(key);
  ads.initialize();
  ads.createBanner("000000000000000b", BannerPosition::BottomCenter);
  ads.setBannerBackground("000000000000000b", Color{1, 1, 1, 0});
  ads.showBanner("000000000000000b");
  ads.loadRewarded("000000000000000r");
  ads.showRewarded("000000000000000r");  // shown, then closed with its reward
  ads.showRewarded("000000000000000r");  // nothing loaded any more
  std::string error;
  // From here interstitials fail. The show below must still be listed, as the third entry.
  ASSERT_TRUE(ads.scriptCommand("interstitial fail", error));
  ads.loadInterstitial("000000000000000i");
  ads.showInterstitial("000000000000000i");
  haptics.play(HapticKind::Success);
  engine.runFrame();

  const nlohmann::json r = servicesRecord(&ads, &social, &haptics);
  const nlohmann::json& a = r["ads"];
  EXPECT_EQ(a["initialized"], true);
  EXPECT_EQ(a["banner"]["visible"], true);
  EXPECT_EQ(a["banner"]["position"], "bottom_center");
  EXPECT_EQ(a["banner"]["background"], (nlohmann::json{1.0, 1.0, 1.0, 0.0}));
  EXPECT_EQ(a["loads"]["rewarded"], 1);
  EXPECT_EQ(a["mode"]["interstitial"], "fail");
  // Two rewarded shows and one interstitial, in call order. The second rewarded show counts
  // although its ad was already used up, and it is listed as display_failed.
  ASSERT_EQ(a["shown"].size(), 3u);
  EXPECT_EQ(a["shown"][0],
            (nlohmann::json{{"format", "rewarded"}, {"unit", "000000000000000r"}, {"result", "rewarded"}}));
  EXPECT_EQ(a["shown"][1]["result"], "display_failed");
  EXPECT_EQ(a["shown"][2]["format"], "interstitial");
  EXPECT_EQ(r["social"]["initialized"], false);
  EXPECT_EQ(r["haptics"]["played"]["success"], 1);
  EXPECT_EQ(r.dump().find(key), std::string::npos);
  // Searching for the first 24 characters as well catches a key that was written out shortened.
  EXPECT_EQ(r.dump().find(key.substr(0, 24)), std::string::npos);

  EXPECT_EQ(servicesRecord(nullptr, nullptr, &haptics).size(), 1u);  // missing stand-ins left out
}

}  // namespace
}  // namespace axle::test
