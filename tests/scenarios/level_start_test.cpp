// The level start on the real level files, through `axle sim`: what a first launch shows,
// the redirect to the stored level, the extra-wheel offer, the settings toggles, startgame
// with its "level_start" report, and the car variant shown for the stored skin.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"
#include "support/level_start_expectations.h"

namespace axle::test {
namespace {

// The fixture tests here store any settings they need, run a script, and check the returned state
// together with the settings and events it leaves. Stored levels count from 0 while the HUD and
// the level_start report count from 1, so expectations add one. Several runs within a test share
// one store, so a later run begins with what the earlier one saved. White and grey are the tints
// of a settings button that is on and off.
const nlohmann::json kWhite = {1.0, 1.0, 1.0, 1.0};
const nlohmann::json kGrey = {0.5, 0.5, 0.5, 1.0};

nlohmann::json raceFlags(const nlohmann::json& state) {
  return componentAt(state, "Main Camera", "cameramovement")["fields"];
}

// Collects every active variant instead of stopping at the first, so two cars shown at once, or
// none, fail the comparison. The result is in ascending order.
std::vector<int> shownVariants(const nlohmann::json& state) {
  std::vector<int> shown;
  for (int k = 0; k < 8; ++k)
    if (activeAt(state, "MainCar/car" + std::to_string(k))) shown.push_back(k);
  return shown;
}

class LevelStartScenario : public ScenarioTest {};

TEST_F(LevelStartScenario, FirstLaunchShowsLevelOneAndTwentyGemsAndWritesNoKey) {
  const nlohmann::json state = run("wait 0.5\n");
  EXPECT_EQ(state["scene"], 0);
  EXPECT_EQ(componentAt(state, "HUD/levelnum", "UiText")["text"], "LEVEL 1");
  EXPECT_EQ(componentAt(state, "HUD/gem", "UiText")["text"], "20");
  EXPECT_EQ(componentAt(state, "HUD/setting/sound", "UiImage")["color"], kWhite);
  EXPECT_EQ(componentAt(state, "HUD/setting/haptic", "UiImage")["color"], kWhite);
  EXPECT_FALSE(activeAt(state, "HUD/extrawheel"));
  EXPECT_EQ(shownVariants(state), std::vector<int>{0});
  EXPECT_EQ(raceFlags(state)["target"], "MainCar/car0/eyetarget");
  // A missing store and an empty one both count as nothing written.
  const nlohmann::json stored = s.settings();
  EXPECT_TRUE(stored.is_null() || stored.empty()) << stored.dump();
  // Only the ad placements report before the start button (the banner's load).
  for (const nlohmann::json& e : s.events()) EXPECT_EQ(e["event"], "video_ads_watch") << e.dump();
}

TEST_F(LevelStartScenario, TheExtraWheelOfferFollowsTheStoredLevel) {
  // The pairs sit on both sides of each change: index 9 (LEVEL 10) has no offer and 10 (LEVEL 11)
  // has one. Index 29 has none again, so a plain "10 or higher" rule would fail here.
  const std::pair<int, bool> cases[] = {{9, false}, {10, true}, {29, false}, {30, true}, {44, true}};
  for (const auto& [index, shown] : cases) {
    SCOPED_TRACE(index);
    storeInt("currentlevel", index);
    const nlohmann::json state = run("until scene " + std::to_string(index) + " 1\nwait 0.1\n");
    EXPECT_EQ(state["scene"], index);
    EXPECT_EQ(componentAt(state, "HUD/levelnum", "UiText")["text"], "LEVEL " + std::to_string(index + 1));
    EXPECT_EQ(activeAt(state, "HUD/extrawheel"), shown);
  }
}

TEST_F(LevelStartScenario, AStoredLevelIsLoadedRightAfterSceneZeroAndStartsNormally) {
  storeInt("currentlevel", 7);
  // The short limit makes a slow redirect fail: 0.1 s is six frames at 60 per second.
  const nlohmann::json state = run("until scene 7 0.1\npress startgame\n");
  EXPECT_EQ(state["scene"], 7);
  // Scene 7 came the frame after scene 0's first; the press is a tap of two frames.
  EXPECT_NEAR(state["time"].get<double>(), 3.0 / 60, 1e-6);
  const std::vector<nlohmann::json> events = s.events();
  ASSERT_EQ(events.size(), 1u);  // scene 0 reported nothing
  EXPECT_EQ(events[0]["params"]["level_number"], 8);
}

TEST_F(LevelStartScenario, SettingsButtonsToggleAndTwoHapticPressesRestoreTheSetting) {
  // The sound and haptic buttons sit behind setting1, so it is pressed first.
  const nlohmann::json once = run("press setting1\npress haptic\npress sound\nwait 0.1\n");
  EXPECT_TRUE(activeAt(once, "HUD/setting/sound"));
  EXPECT_TRUE(activeAt(once, "HUD/setting/haptic"));
  EXPECT_EQ(componentAt(once, "HUD/setting/haptic", "UiImage")["color"], kGrey);
  EXPECT_EQ(componentAt(once, "HUD/setting/sound", "UiImage")["color"], kGrey);
  // A stored 1 means off, which is why it goes with the grey tint.
  EXPECT_EQ(s.settings()["vibrate"], 1);
  EXPECT_EQ(s.settings()["sound"], 1);

  // The next run starts from the stored settings; pressing haptic again restores it.
  const nlohmann::json twice =
      run("wait 0.1\npress setting1\npress haptic\nwait 0.1\npress setting1\nwait 0.1\n");
  // Only haptic was pressed in this run, so vibrate returns to 0 while sound keeps the 1 from the
  // first run and stays grey.
  EXPECT_EQ(s.settings()["vibrate"], 0);
  EXPECT_EQ(componentAt(twice, "HUD/setting/haptic", "UiImage")["color"], kWhite);
  EXPECT_EQ(componentAt(twice, "HUD/setting/sound", "UiImage")["color"], kGrey);
  // The second setting1 press of this run folds the buttons away again; their colours can still be
  // read while they are inactive.
  EXPECT_FALSE(activeAt(twice, "HUD/setting/sound"));
  EXPECT_FALSE(activeAt(twice, "HUD/setting/haptic"));
}

TEST_F(LevelStartScenario, StartgameHidesTheStartScreenStartsTheRaceAndReportsLevelStart) {
  storeInt("currentlevel", 12);
  // The report counts the level being started, so a stored 20 is expected as 21 below.
  storeInt("levelcount", 20);
  const nlohmann::json state = run("until scene 12 1\npress startgame\nwait 0.2\n");
  for (const std::string& hidden : kHiddenByStartgame) EXPECT_FALSE(activeAt(state, hidden)) << hidden;
  EXPECT_EQ(raceFlags(state)["start"], true);
  EXPECT_EQ(componentAt(state, "HUD/progression", "UiImage")["enabled"], false);
  EXPECT_EQ(componentAt(state, "HUD/progression/fill", "UiImage")["enabled"], false);
  EXPECT_EQ(componentAt(state, "HUD/progression/percent", "UiText")["enabled"], false);

  // Read with the keys in the order they were written.
  std::istringstream lines(readText(s.eventsPath()));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const auto event = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(event["event"], "level_start");
  // The ordered type keeps insertion order, whereas plain json sorts its keys and would hide a
  // wrong order.
  nlohmann::ordered_json expected = nlohmann::ordered_json::object();
  // Visiting assigns each value with its own type, so an integer 21 dumps as 21 and not 21.0.
  for (const auto& [key, value] : levelStartEntries(13, 21))
    std::visit([&, &k = key](const auto& v) { expected[k] = v; }, value);
  EXPECT_EQ(event["params"].dump(), expected.dump());  // keys, order, and ints written as ints
  EXPECT_FALSE(std::getline(lines, line)) << "a second event: " << line;
}

TEST_F(LevelStartScenario, TheStoredSkinIsTheVariantShown) {
  struct Case {
    int stored;
    std::vector<int> shown;
    nlohmann::json target;
  };
  const Case cases[] = {{5, {5}, "MainCar/car5/eyetarget"},
                        {7, {7}, "MainCar/car7/eyetarget"},
                        // Out of the catalogue: the default car, not none (a race without a car is lost).
                        {8, {0}, "MainCar/car0/eyetarget"},
                        {-1, {0}, "MainCar/car0/eyetarget"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    storeInt("selection", c.stored);
    const nlohmann::json state = run("wait 0.2\n");
    EXPECT_EQ(shownVariants(state), c.shown);
    EXPECT_EQ(raceFlags(state)["target"], c.target);
    EXPECT_EQ(s.settings()["selection"], c.stored);
  }
}

TEST(LevelsCheck, TheRepositoryLevelsPass) {
  Scenario s;
  const RunResult r = s.run({"levels", "--levels", repoLevels().string(), "check"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace axle::test
