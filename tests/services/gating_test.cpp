// When an interstitial may show: more than 20 s after the last one (or the placement's
// creation), and not while a granted reward suppresses interstitials (until the first frame
// more than 15 s after it).
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

TEST(InterstitialGate, TwentySecondsSinceTheLastOne) {
  struct Case {
    float firstShow;  // < 0: none before
    float askAt;
    bool shown;
  };
  const Case cases[] = {
      {-1, 5.0f, false}, {-1, 20.0f, false}, {-1, 20.1f, true}, {25.0f, 45.0f, false}, {25.0f, 45.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.firstShow << ", asked at " << c.askAt);
    PlacementRig rig;
    int before = 0;
    if (c.firstShow >= 0) {
      rig.runUntil(c.firstShow);
      rig.requestInterstitial("ad-nextlevel");
      before = rig.ads.count("showInterstitial");
      ASSERT_EQ(before, 1);
    }
    rig.runUntil(c.askAt);
    const std::size_t reports = rig.analytics.events().size();
    rig.requestInterstitial("ad-nextlevel");
    EXPECT_EQ(rig.ads.count("showInterstitial aaaaaaaaaaaaaaaa"), before + (c.shown ? 1 : 0));
    // A refused interstitial that was loaded sends nothing at all.
    EXPECT_EQ(rig.analytics.events().size(), reports + (c.shown ? 2 : 0));
  }
}

TEST(InterstitialGate, AGrantedRewardHoldsInterstitialsForFifteenSeconds) {
  struct Case {
    float afterReward;
    bool shown;
  };
  const Case cases[] = {{10, false}, {15, false}, {15 + 1.0f / 60.0f, true}, {16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterReward);
    PlacementRig rig;
    rig.runUntil(30);
    rig.requestReward("GemMultiply");
    rig.grantReward();
    EXPECT_TRUE(RewardManager::Instance->showinter);
    rig.runUntil(30 + c.afterReward);
    rig.requestInterstitial("ad-nextlevel");
    EXPECT_EQ(rig.ads.count("showInterstitial"), c.shown ? 1 : 0);
    EXPECT_EQ(RewardManager::Instance->showinter, !c.shown);
  }
}

TEST(InterstitialGate, WithoutARewardedPlacementNothingSuppresses) {
  PlacementRig rig(Placements{.rewarded = false});
  ASSERT_EQ(RewardManager::Instance, nullptr);
  rig.runUntil(21);
  rig.requestInterstitial("ad-replay");
  EXPECT_EQ(rig.ads.count("showInterstitial"), 1);
}

}  // namespace
}  // namespace axle::test
