// The fifty designed levels, run whole through `axle sim --level N`: a carefully driven car
// (levels/tests/drives/NN.txt, written from the track descriptions) wins a sample of them, and
// a run of one chosen level plays on a copy of the stored progress that it never writes back.
#include <gtest/gtest.h>

#include <set>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// A drive script and a test name share the same two-digit level number, so level 5 reads 05 in
// both. The parameterised tests play a level from a script, then read the outcome from the dumped
// state: one set expects a win from the careful drives, the other no win from an unsteered car.
// The remaining tests compare the data directory with what was there before a single-level run.
// Levels count from 1 on the command line while the dumped scene index counts from 0, so level 12
// is scene 11.
std::string two(int level) { return (level < 10 ? "0" : "") + std::to_string(level); }

std::filesystem::path drive(int level) { return repoLevels() / "tests" / "drives" / (two(level) + ".txt"); }

// Returns a reference into the given state, so a caller that keeps the result must keep the state
// alive as well.
const nlohmann::json& fieldsOf(const nlohmann::json& state, std::string_view path, std::string_view type) {
  // Static, so the reference handed back for a missing component stays valid after the return.
  static const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json* c = component(state, path, type);
  return c ? (*c)["fields"] : none;
}

// Finds the active car by trying car0 to car7 in order: if car0 and car1 are inactive and car2 is
// active, the result is "MainCar/car2". With none active it falls back to the parent's path.
std::string shownCar(const nlohmann::json& state) {
  for (int k = 0; k < 8; ++k) {
    const std::string path = "MainCar/car" + std::to_string(k);
    // The null test comes first because a state need not hold all eight children.
    if (const nlohmann::json* o = object(state, path); o && (*o)["active"] == true) return path;
  }
  return "MainCar";
}

std::set<std::string> filesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  // Iterating a missing directory would throw; here it counts as one with no files.
  if (!std::filesystem::exists(dir)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The first levels each teach one thing; later ones mix everything, ramps and pits included,
// and from level 30 the opponent boosts early.
class CarefulDrive : public ::testing::TestWithParam<int> {};

TEST_P(CarefulDrive, WinsTheRaceAndEndsTheRunAtTheEndBonus) {
  const int level = GetParam();
  Scenario s;
  const RunResult run = s.run({"sim", "--level", std::to_string(level), "--data-dir", s.dataDir().string(),
                               "--script", drive(level).string(), "--state", s.statePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json end = s.state();
  EXPECT_EQ(end["scene"], level - 1);
  // Refers into `end`, which is why the state is held in a local rather than read again for each
  // check.
  const nlohmann::json& line = fieldsOf(end, "finish", "win");
  EXPECT_EQ(line["wino1"], true) << "the player's car crossed the finish first";
  EXPECT_EQ(line["lose1"], false);
  // The slide component is looked up on whichever car is active at the end, since that need not be
  // the same child in every run.
  EXPECT_EQ(fieldsOf(end, shownCar(end), "slide")["win"], true) << "its run ended in the end-bonus stretch";
  EXPECT_FALSE((*component(end, "HUD/lose", "UiImage"))["enabled"].get<bool>()) << "never destroyed";
}

// The suffix is padded to two digits, so 5 gives Level05 and 10 gives Level10.
INSTANTIATE_TEST_SUITE_P(Levels, CarefulDrive,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 25, 30, 33, 41, 47, 50),
                         [](const auto& p) { return "Level" + two(p.param); });

// Past the first lessons a car that is never steered loses: tires do not buy a level.
class UnsteeredCar : public ::testing::TestWithParam<int> {};

TEST_P(UnsteeredCar, DoesNotWin) {
  const int level = GetParam();
  Scenario s;
  // The script starts the race and then only waits, so nothing steers. It lies beside the data
  // directory, not in it.
  writeText(s.dir() / "idle.txt", "wait 0.5\npress startgame\nwait 60\n");
  const RunResult run =
      s.run({"sim", "--level", std::to_string(level), "--data-dir", s.dataDir().string(), "--script",
             (s.dir() / "idle.txt").string(), "--state", s.statePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Holds both for a car that was beaten and for one still on the track when the 60 seconds end.
  EXPECT_EQ(fieldsOf(s.state(), "finish", "win")["wino1"], false);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnsteeredCar, ::testing::Values(6, 7, 9, 13, 25, 30, 44, 50),
                         [](const auto& p) { return "Level" + two(p.param); });

// Level 10 opens with a kicker over two pits. A car spread to its widest and lifted all the way
// must still ride up the kicker and fly the pits: a ramp narrower than the car lets the wheels
// run past it on both sides, and the car drops into the first pit.
TEST(KickerJump, TheWidestCarRidesUpTheKickerAndFliesThePits) {
  Scenario s;
  writeText(s.dir() / "wide.txt",
            "wait 0.5\npress startgame\nwait 0.3\npointer down 540 960\nwait 0.05\npointer move 1000 960\n"
            "wait 0.5\npointer up\nwait 6\n");
  const RunResult run = s.run({"sim", "--level", "10", "--data-dir", s.dataDir().string(), "--script",
                               (s.dir() / "wide.txt").string(), "--state", s.statePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json end = s.state();
  const std::string car = shownCar(end);
  EXPECT_GT((*object(end, car + "/rw"))["position"][0].get<float>(), 3.3f) << "the wheels are spread wide";
  EXPECT_GT((*object(end, car))["position"][2].get<float>(), 110.0f) << "past the second pit at z 108";
  EXPECT_GT(fieldsOf(end, car, "slide")["speed"].get<float>(), 0.0f) << "still driving";
  EXPECT_FALSE((*component(end, "HUD/lose", "UiImage"))["enabled"].get<bool>()) << "never destroyed";
}

TEST(LevelOption, OpensThatLevelOnACopyOfTheStoredProgressAndWritesNothingBack) {
  Scenario s;
  // The stored level differs from the one asked for, and the gem count is chosen to show in the
  // result: 55 plus the offer's 100 gives the 155 expected on the HUD.
  const std::string stored = "{\n  \"currentlevel\": 3,\n  \"gem\": 55\n}\n";
  s.writeSettings(stored);
  // The +100 gems offer pays through a rewarded ad: the copy changes, the file does not.
  writeText(s.dir() / "s.txt", "wait 1\npress give100gem\nwait 4\npress startgame\nwait 1\n");
  const RunResult played = s.run({"sim", "--level", "12", "--data-dir", s.dataDir().string(), "--script",
                                  (s.dir() / "s.txt").string(), "--state", s.statePath().string()});
  ASSERT_EQ(played.status, 0) << played.err;
  const nlohmann::json end = s.state();
  EXPECT_EQ(end["scene"], 11);
  EXPECT_EQ((*component(end, "HUD/levelnum", "UiText"))["fields"]["text"], "LEVEL 12");
  EXPECT_EQ((*component(end, "HUD/gem", "UiText"))["fields"]["text"], "155");
  EXPECT_EQ(fieldsOf(end, "Main Camera", "cameramovement")["start"], true);
  // The comparison is on the text, so even a rewrite with equal values would show.
  EXPECT_EQ(readText(s.settingsPath()), stored);
  EXPECT_EQ(filesIn(s.dataDir()), std::set<std::string>{"settings.json"}) << "no events.jsonl either";
}

TEST(LevelOption, AFirstLaunchCreatesNoDataFolder) {
  Scenario s;
  const RunResult run = s.run({"sim", "--level", "3", "--data-dir", s.dataDir().string(), "--seconds", "1",
                               "--state", s.statePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(s.state()["scene"], 2);
  // The state dump goes to its own path, so it does not create the data folder by itself.
  EXPECT_FALSE(std::filesystem::exists(s.dataDir()));
}

TEST(LevelOption, AnUnreadableStoreStartsTheCopyFromFirstLaunchAndLeavesTheFileAlone) {
  Scenario s;
  s.writeSettings("{ not json");
  const RunResult run = s.run({"sim", "--level", "2", "--data-dir", s.dataDir().string(), "--seconds", "1",
                               "--state", s.statePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The unreadable file is reported on stderr, yet the run above still ended with status 0.
  EXPECT_NE(run.err.find("settings.json"), std::string::npos) << run.err;
  EXPECT_EQ((*component(s.state(), "HUD/gem", "UiText"))["fields"]["text"], "20");
  EXPECT_EQ(readText(s.settingsPath()), "{ not json");
  EXPECT_EQ(filesIn(s.dataDir()), std::set<std::string>{"settings.json"}) << "nothing set aside";
}

TEST(LevelOption, ALevelOutsideTheBuildListIsOneLineAndTouchesNothing) {
  // One past the last of fifty levels, one below the first, a negative number and a word that is
  // no number.
  for (const char* level : {"51", "0", "-3", "two"}) {
    SCOPED_TRACE(level);
    // A new scenario for each value, so a folder left by one cannot affect the next.
    Scenario s;
    const RunResult run =
        s.run({"sim", "--level", level, "--data-dir", s.dataDir().string(), "--seconds", "1"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("--level"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(s.dataDir()));
  }
}

}  // namespace
}  // namespace axle::test
