// The rewarded placement's calling protocol: arming with `showr`, one request per arming,
// the requester's callback only on a granted reward.
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

TEST(RewardProtocol, UnarmedRequestIsNotAvailableAlthoughLoaded) {
  PlacementRig rig;
  ASSERT_TRUE(rig.ads.rewardedReady);
  rig.requestReward("extrawheel", /*arm=*/false);
  EXPECT_EQ(rig.ads.count("showRewarded"), 0);
  ASSERT_EQ(rig.analytics.events().size(), 1u);
  EXPECT_EQ(std::get<std::string>(*rig.analytics.events()[0].params.get("result")), "not_available");
  rig.grantReward();  // a stray reward must not reach the dropped callback
  EXPECT_TRUE(rig.granted.empty());
}

TEST(RewardProtocol, EveryRequestDisarms) {
  // Each step: arm before the request?, shown?
  const std::pair<bool, bool> steps[] = {{true, true}, {false, false}, {true, true}, {false, false}};
  PlacementRig rig;
  int shows = 0;
  for (const auto& [arm, shown] : steps) {
    rig.requestReward("shop100gem", arm);
    shows += shown;
    EXPECT_EQ(rig.ads.count("showRewarded cccccccccccccccc"), shows);
    EXPECT_FALSE(RewardManager::Instance(rig.engine)->showr);
  }
  const auto* last = rig.analytics.last("video_ads_available");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::get<std::string>(*last->params.get("result")), "not_available");
}

TEST(RewardProtocol, TheRewardGoesToTheRequesterOfTheAdShown) {
  PlacementRig rig;
  std::vector<std::string> granted;
  auto ask = [&](const char* who, bool arm) {
    RewardManager::Instance(rig.engine)->showr = arm;
    RewardManager::Instance(rig.engine)->ShowRewardAd([&granted, who] { granted.push_back(who); });
  };
  ask("extrawheel", true);
  ask("shop100gem", false);  // refused: its callback is dropped
  rig.grantReward();
  EXPECT_EQ(granted, std::vector<std::string>{"extrawheel"});
  EXPECT_EQ(rig.logged, std::vector<std::string>{"we4"});
}

TEST(RewardProtocol, ARewardWithoutACallbackIsStillReported) {
  PlacementRig rig;
  RewardManager::Instance(rig.engine)->showr = true;
  RewardManager::Instance(rig.engine)->ShowRewardAd({});
  rig.grantReward();
  EXPECT_EQ(rig.analytics.count("video_ads_watch"), 1);
}

}  // namespace
}  // namespace axle::test
