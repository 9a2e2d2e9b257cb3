// The level-complete gem payout: banking once or three times, the icons' flight, and the move
// to the next level with its wrap, its reports and its interstitial.
#include <gtest/gtest.h>

#include <limits>

#include "flow/payout_scene.h"

namespace axle::test {
namespace {

// Plays the end of a won level on a running engine: seed the store, open a level, bank the chest's
// gems once with gemanim or three times with gemanimreward plus a granted ad reward, then run
// frames until the level moves on. The "level_finish" report marks that move. The next scene loads
// one frame later, so right after the report the old level's objects can still be inspected.
// Seeding and changes to `scene` must come before the level is opened, because loading reads them.
class DiamondsTest : public PayoutTest {
 protected:
  // Runs frames until the payout asked for the next scene (it loads in the frame after).
  int framesUntilNextLevel(int limit = 600) {
    // Recorded events pile up across levels, so a test that opens several must clear the analytics
    // first, or an old report ends this loop at frame 0. A result of -1 means the limit ran out,
    // which callers catch with ASSERT_GE.
    for (int frames = 0; frames < limit; ++frames) {
      if (!reportsOf("level_finish").empty()) return frames;
      engine.runFrame();
    }
    return -1;
  }
};

TEST_F(DiamondsTest, CreationFillsLevelFinishCollectsTheIconsAndHidesThePayout) {
  saved.writeInt("levelcount", 8);
  openLevel(12);
  // Scene index 12 gives level number 13 and progress 12, and the stored count 8 gives 9. The
  // comparison covers order and types too: "time" is an int here, while the report sent on moving
  // on carries a float.
  const std::vector<EventParams::Entry> expected{
      {"level_number", 13}, {"level_name", "pyramids"}, {"level_count", 9},       {"level_diff", "easy"},
      {"level_loop", 1},    {"level_random", 0},        {"level_type", "normal"}, {"game_mode", "normal"},
      {"result", "win"},    {"time", std::int32_t{1}},  {"progress", 12},         {"continue", 0}};
  EXPECT_EQ(payout().levelfinish.entries(), expected);
  EXPECT_FALSE(at("HUD/diamonds").activeSelf());
  EXPECT_TRUE(analytics.events().empty());
}

TEST_F(DiamondsTest, CollectPaysOnceAndThreeTimesPaysTriple) {
  struct Case {
    const char* name;
    bool collect;
    bool triple;
    int gems;
    bool tripleFirst = false;
  };
  // 20 stored gems (a first launch), 7 in the chest.
  const Case cases[] = {{"collect", true, false, 27},
                        {"three times", false, true, 41},
                        {"both", true, true, 48},
                        {"three times, then collect", true, true, 48, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the store so that the case starts from the initial 20 gems; otherwise the second
    // case would start from the first one's 27.
    saved.replaceAll({});
    openLevel(3);
    // gemanimreward asks for the ad, and the payment comes with the reward. The sums are 20 + 7 =
    // 27, 20 + 21 = 41 and 20 + 7 + 21 = 48, in either order.
    auto triple = [&] {
      payout().gemanimreward();
      grantReward();
    };
    if (c.triple && c.tripleFirst) triple();
    if (c.collect) payout().gemanim();
    if (c.triple && !c.tripleFirst) triple();
    EXPECT_EQ(storedInt("gem"), c.gems);
    EXPECT_EQ(get<UiText>("HUD/payoutgems").text, std::to_string(c.gems));
    // A use switches off its own button and leaves the other one on, which is what makes taking
    // both payouts possible.
    EXPECT_EQ(buttonAt("HUD/collect").enabled(), !c.collect);
    EXPECT_EQ(buttonAt("HUD/triple").enabled(), !c.triple);
    EXPECT_TRUE(at("HUD/diamonds").activeSelf());
  }
}

// Gems and the level count at the top of the int range: a payout and a next level leave them
// there instead of wrapping to a negative count the next start would show and save.
TEST_F(DiamondsTest, CountersAtTheTopOfTheIntRangeStayThere) {
  // Hides the header's kTop, the icons' target point. Starting 10 below the maximum, the triple
  // payout of 21 would overflow by 11, and the collect that follows adds 7 to a count already at
  // the limit.
  constexpr int kTop = std::numeric_limits<int>::max();
  saved.writeInt("gem", kTop - 10);
  saved.writeInt("levelcount", kTop);
  openLevel(3);
  payout().gemanimreward();
  grantReward();
  payout().gemanim();
  EXPECT_EQ(storedInt("gem"), kTop);
  EXPECT_EQ(get<UiText>("HUD/payoutgems").text, std::to_string(kTop));
  ASSERT_GE(framesUntilNextLevel(), 0);
  EXPECT_EQ(storedInt("levelcount"), kTop);
  const auto finish = reportsOf("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(std::get<std::int32_t>(*finish[0]->params.get("level_count")), kTop);
}

TEST_F(DiamondsTest, CollectThenThreeTimesBeforeTheIconsArriveMovesOnOnce) {
  openLevel(3);
  payout().gemanim();
  // The slowest of the three icons flies at 1070 units per second and needs about 56 frames for
  // its 1000 units, so after these five frames and the next five the reward arrives in mid-flight.
  engine.runFrames(5);
  payout().gemanimreward();
  engine.runFrames(5);
  grantReward();
  ASSERT_GE(framesUntilNextLevel(), 0);
  // Gives the next scene time to load and a wrongly repeated move time to show up in the writes
  // and reports.
  engine.runFrames(3);
  EXPECT_EQ(storedInt("gem"), 20 + 7 + 21);
  EXPECT_EQ(saved.writesOf("currentlevel"), std::vector<int>{4});
  EXPECT_EQ(reportsOf("level_finish").size(), 1u);
  EXPECT_EQ(storedInt("levelcount"), 1);
  EXPECT_EQ(engine.activeSceneIndex(), 4);
}

TEST_F(DiamondsTest, TheLevelMovesOnInTheFrameTheLastIconLands) {
  for (int count : {1, 3, 19}) {
    SCOPED_TRACE(count);
    scene = {.icons = count, .iconDistance = 400};
    openLevel(3);
    analytics.clear();
    payout().gemanim();
    // These pointers stay valid after the loop because it stops at the report, one frame before
    // the next scene replaces the objects.
    const std::vector<SceneObject*> flying = icons();
    ASSERT_EQ(flying.size(), static_cast<std::size_t>(count));
    int frames = 0;
    while (reportsOf("level_finish").empty() && frames++ < 1200) {
      EXPECT_NE(flying.back()->transform().position(), kTop);
      engine.runFrame();
    }
    EXPECT_TRUE(approxEqual(flying.back()->transform().position(), kTop));
    // What is drawn follows the flight.
    for (SceneObject* icon : flying) {
      const Vec3 p = icon->transform().position();
      EXPECT_EQ(icon->getComponent<UiImage>()->offset, (Vec2{p.x, p.y}));
    }
    // The last icon is the slowest: (1200 - 65 (n - 1)) units per second over 400 units.
    const float seconds = 400 / (1200 - 65.0f * static_cast<float>(count - 1));
    // For three icons the last flies at 1200 - 130 = 1070 units per second: 0.374 s, or 22.4
    // frames, so 22 are expected. For 19 icons the speed is 30 and the flight takes about 800
    // frames, hence the loop's limit of 1200.
    EXPECT_NEAR(frames, std::ceil(seconds * 60) - 1, 1.0);
  }
}

TEST_F(DiamondsTest, NextLevelRunsOnceWhateverTheIconsStartWith) {
  struct Case {
    const char* name;
    PayoutScene scene;
  };
  // Without icons there is no landing to trigger the move. With 24, the formula would give the
  // last icon 1200 - 65 * 23 = -295 units per second, so it arrives only because speeds have a
  // floor.
  const Case cases[] = {
      {"no icons", {.icons = 0}},
      {"the last icon starts at the target", {.icons = 2, .iconDistance = 0}},
      {"more icons than speeds", {.icons = 24, .iconDistance = 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saved.replaceAll({});
    // Drops the previous case's "level_finish", which would otherwise end the wait before a frame
    // has run.
    analytics.clear();
    scene = c.scene;
    const int level = 10;
    openLevel(level);
    payout().gemanim();
    // 24 icons: the slowest floor speed crosses 300 units in 10 s.
    ASSERT_GE(framesUntilNextLevel(700), 0);
    payout().nextlevel();  // the scene switch is pending: still this level's payout
    EXPECT_EQ(reportsOf("level_finish").size(), 1u);
    EXPECT_EQ(saved.writesOf("currentlevel"), std::vector<int>{level + 1});
    EXPECT_EQ(storedInt("levelcount"), 1);
    EXPECT_EQ(storedInt("gem"), 27);
  }
}

// The stored index before the move, the indices written, the scene loaded.
struct WrapCase {
  const char* name;
  int stored;
  // Differs from the stored index in the rows where that index names no scene (50, 1000 and -4);
  // those play scene 0.
  int openScene;
  std::vector<int> writes;
  int loaded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

// With 50 levels the last index is 49. Below it there is one write, the index plus one. From 49
// upward the move writes 5 and then 6, and 6 is loaded. For -4 the count goes on from scene 0,
// giving 1 and not -3.
const WrapCase kWraps[] = {
    {"FirstLevel", 0, 0, {1}, 1},
    {"BeforeTheLast", 48, 48, {49}, 49},
    {"TheLastWrapsToSevenThroughSix", 49, 49, {5, 6}, 6},
    {"PastTheBuildListWrapsLikeTheLast", 50, 0, {5, 6}, 6},
    {"FarPastTheBuildList", 1000, 0, {5, 6}, 6},
    {"NegativeMovesOnFromTheSceneItPlayed", -4, 0, {1}, 1},
};

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class NextLevelWrapTest : public PayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(NextLevelWrapTest, StoresAndLoadsTheNextLevel) {
  const WrapCase& c = GetParam();
  saved.writeInt("currentlevel", c.stored);
  // Clears the seeding write so that the log holds just the move. openLevel is not used because it
  // stores and opens the same index, and some rows need the two to differ.
  saved.writes.clear();
  open(c.openScene);
  ASSERT_EQ(engine.activeSceneIndex(), c.openScene);
  payout().nextlevel();
  EXPECT_EQ(saved.writesOf("currentlevel"), c.writes);
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), c.loaded);
  EXPECT_EQ(storedInt("currentlevel"), c.loaded);
}

INSTANTIATE_TEST_SUITE_P(Wrap, NextLevelWrapTest, ::testing::ValuesIn(kWraps),
                         [](const ::testing::TestParamInfo<WrapCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(DiamondsTest, NoInterstitialFromLevelOneToTwoOneWithAdNextlevelFromTwoToThree) {
  struct Case {
    int stored;
    int shown;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{48, 1}}) {
    SCOPED_TRACE(c.stored);
    ads.calls.clear();
    openLevel(c.stored);
    // Gets the time gate out of the way, so that the missing ad after level one comes from the
    // level rule and not from the clock.
    passInterstitialGate();
    analytics.clear();
    payout().gemanim();
    ASSERT_GE(framesUntilNextLevel(), 0);
    EXPECT_EQ(ads.count("showInterstitial"), c.shown);
    const auto available = reportsOf("video_ads_available");
    ASSERT_EQ(available.size(), static_cast<std::size_t>(c.shown));
    if (c.shown) {
      EXPECT_EQ(placementOf(available[0]->params), "ad-nextlevel");
    }
  }
}

// Two seconds of play plus a flight of a little under one second put the time near 2.9, inside the
// bounds of 2 and 4.
TEST_F(DiamondsTest, NextLevelReportsTheLevelPlayedWithAFloatTimeAndCountsIt) {
  saved.writeInt("levelcount", 4);
  openLevel(7);
  engine.runFor(2);
  payout().gemanim();
  ASSERT_GE(framesUntilNextLevel(), 0);
  const auto finish = reportsOf("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  const EventParams& p = finish[0]->params;
  EXPECT_EQ(std::get<std::int32_t>(*p.get("level_number")), 8);
  EXPECT_EQ(std::get<std::int32_t>(*p.get("progress")), 7);
  EXPECT_EQ(std::get<std::int32_t>(*p.get("level_count")), 5);
  EXPECT_EQ(std::get<std::string>(*p.get("result")), "win");
  // get_if gives null for another type, so an int left over from creation would fail the next
  // check.
  const float* time = std::get_if<float>(p.get("time"));
  ASSERT_NE(time, nullptr);
  EXPECT_GT(*time, 2.0f);
  EXPECT_LT(*time, 4.0f);
  EXPECT_EQ(storedInt("levelcount"), 5);
  EXPECT_EQ(storedInt("currentlevel"), 8);
}

TEST_F(DiamondsTest, ThreeTimesWithoutAnAdSwitchesOffAndPaysNothing) {
  ads.rewardedReady = false;
  openLevel(3);
  payout().gemanimreward();
  // With no ad ready there was nothing to watch, so a reward signalled now must not pay.
  grantReward();
  engine.runFrames(3);
  EXPECT_FALSE(buttonAt("HUD/triple").enabled());
  EXPECT_TRUE(buttonAt("HUD/collect").enabled());
  EXPECT_FALSE(saved.hasKey("gem"));
  EXPECT_FALSE(at("HUD/diamonds").activeSelf());
  // The placement name is recorded even though no ad could be shown.
  EXPECT_EQ(placementOf(RewardManager::Instance(engine)->reward1), "GemMultiply");
}

TEST_F(DiamondsTest, ARewardArrivingAfterTheNextSceneLoadedChangesNothing) {
  openLevel(3);
  payout().gemanimreward();
  payout().gemanim();
  ASSERT_GE(framesUntilNextLevel(), 0);
  // Loads scene 4, which takes away the payout that asked for the reward. Paying it anyway would
  // add 21 gems to the snapshot taken below.
  engine.runFrame();
  ASSERT_EQ(engine.activeSceneIndex(), 4);
  const auto before = saved.values();
  const auto reports = analytics.events().size();
  grantReward();
  engine.runFrames(3);
  EXPECT_EQ(saved.values(), before);
  EXPECT_EQ(analytics.events().size(), reports + 1);  // only the placement's own "video_ads_watch"
  EXPECT_EQ(analytics.events().back().event, "video_ads_watch");
  // This is the new level's payout, which the late reward must not bring up.
  EXPECT_FALSE(at("HUD/diamonds").activeSelf());
}

TEST_F(DiamondsTest, APayoutHiddenAtLoadMovesOnAtOnceWithAWholeReport) {
  saved.writeInt("levelcount", 2);
  scene.payoutShown = false;
  openLevel(5);
  // The object was inactive at load, so creation has not filled the report. The move must fill all
  // 12 entries itself, and it happens inside gemanim, which is why no frame is run before the
  // checks.
  ASSERT_TRUE(payout().levelfinish.empty());
  payout().gemanim();
  const auto finish = reportsOf("level_finish");
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0]->params.size(), 12u);
  EXPECT_EQ(std::get<std::int32_t>(*finish[0]->params.get("level_number")), 6);
  EXPECT_EQ(storedInt("currentlevel"), 6);
  EXPECT_EQ(storedInt("gem"), 27);
}

// With no chest to read there is nothing to add: the stored 55 stays and is still shown, and the
// icons' flight still ends in the next level.
TEST_F(DiamondsTest, WithoutAChestTheCollectBanksNothingAndStillMovesOn) {
  scene.chest = false;
  saved.writeInt("gem", 55);
  openLevel(3);
  payout().gemanim();
  ASSERT_GE(framesUntilNextLevel(), 0);
  EXPECT_EQ(storedInt("gem"), 55);
  EXPECT_EQ(get<UiText>("HUD/payoutgems").text, "55");
}

}  // namespace
}  // namespace axle::test
