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
    EXPECT_TRUE(RewardManager::Instance(rig.engine)->showinter);
    rig.runUntil(30 + c.afterReward);
    rig.requestInterstitial("ad-nextlevel");
    EXPECT_EQ(rig.ads.count("showInterstitial"), c.shown ? 1 : 0);
    EXPECT_EQ(RewardManager::Instance(rig.engine)->showinter, !c.shown);
  }
}

TEST(InterstitialGate, WithoutARewardedPlacementNothingSuppresses) {
  PlacementRig rig(Placements{.rewarded = false});
  ASSERT_EQ(RewardManager::Instance(rig.engine), nullptr);
  rig.runUntil(21);
  rig.requestInterstitial("ad-replay");
  EXPECT_EQ(rig.ads.count("showInterstitial"), 1);
}

}  // namespace
}  // namespace axle::test

namespace axle::test {
namespace {

// The gates counted in frames at 60 a second, from several start frames: an interstitial is
// refused exactly 20 s after the last one and shown on the next frame; a reward granted on a
// frame holds interstitials until exactly 901 frames later.
TEST(InterstitialGate, OpensTheFrameAfterTheFullLengthWhateverFrameItStarted) {
  for (std::int64_t start : {1301, 2000, 4321}) {
    SCOPED_TRACE(start);
    PlacementRig rig(Placements{.rewarded = false});
    rig.engine.runFrames(static_cast<int>(start - rig.engine.frameCount()));
    rig.requestInterstitial("ad-nextlevel");
    ASSERT_EQ(rig.ads.count("showInterstitial"), 1);
    rig.engine.runFrames(1200);
    rig.requestInterstitial("ad-nextlevel");
    EXPECT_EQ(rig.ads.count("showInterstitial"), 1) << "exactly 20 s after the last one";
    rig.engine.runFrame();
    rig.requestInterstitial("ad-nextlevel");
    EXPECT_EQ(rig.ads.count("showInterstitial"), 2);
  }
}

TEST(InterstitialGate, ARewardsHoldEndsExactly901FramesAfterIt) {
  for (std::int64_t start : {1, 301, 1301, 2000}) {
    SCOPED_TRACE(start);
    PlacementRig rig;
    rig.engine.runFrames(static_cast<int>(start - rig.engine.frameCount()));
    rig.requestReward("GemMultiply");
    rig.engine.runFrame();  // the reward arrives during this frame's work
    rig.grantReward();
    const std::int64_t granted = rig.engine.frameCount();
    std::int64_t lifted = -1;
    while (lifted < 0 && rig.engine.frameCount() < granted + 1000) {
      rig.engine.runFrame();
      if (!RewardManager::Instance(rig.engine)->showinter) lifted = rig.engine.frameCount();
    }
    EXPECT_EQ(lifted - granted, 901);
  }
}

}  // namespace
}  // namespace axle::test
