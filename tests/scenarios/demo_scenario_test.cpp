// The demo scenes (levels/demo) through `axle sim`: a routine, a delayed activation, a scene
// load with an object kept across it, a button press, seeded randomness and physics.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(DemoScenario, RoutinesDelayedCallsAndASceneLoadShowInTheDumps) {
  Scenario s(demoLevels());
  const auto early = s.dir() / "early.json";
  const auto run = s.sim("wait 0.6\ndump " + early.string() + "\nuntil scene 1 2\nwait 0.5\n");
  ASSERT_EQ(run.status, 0) << run.err;

  const auto first = Scenario::readJson(early);
  ASSERT_EQ(first["scene"], 0);
  EXPECT_NEAR(first["time"].get<double>(), 0.6, 1e-6);
  // The blinker's 0.25 s waits ended at 0.25 and 0.5: two flips leave the lamp as it was.
  EXPECT_EQ(fieldsOf(first, "Blinker", "DemoBlinker")["blinks"], 2);
  EXPECT_EQ((*object(first, "Lamp"))["active"], true);
  // The delayed call ran on the first frame at or after 0.5 s and woke the hidden spinner.
  EXPECT_NEAR(fieldsOf(first, "Shower", "DemoDelayedShow")["shownAt"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ((*object(first, "Hidden"))["active"], true);
  EXPECT_NE((*object(first, "Hidden"))["position"][0].get<double>(), 3.0) << "the spinner never ran";
  EXPECT_LT((*object(first, "Crate"))["position"][1].get<double>(), 3.0) << "the crate did not fall";

  const auto last = s.state();
  ASSERT_EQ(last["scene"], 1);
  // The switch asked at 1.0 s; the load took effect at the start of the next frame.
  EXPECT_NEAR(last["time"].get<double>(), 1.0 + 1.0 / 60 + 0.5, 1e-5);
  EXPECT_EQ(object(last, "Blinker"), nullptr) << "an object of the old scene survived";
  ASSERT_NE(object(last, "Spinner"), nullptr);
  EXPECT_EQ(fieldsOf(last, "Keeper", "DemoKeeper")["scenesSeen"], 2)
      << "the kept object did not survive the load";

  const auto events = s.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "demo_switch");
  EXPECT_EQ(events[0]["params"]["to"], 1);
  EXPECT_EQ(s.settings()["demo_scenes"], 2);
}

TEST(DemoScenario, PressAndEventWaitsDriveTheSession) {
  Scenario s(demoLevels());
  const auto run = s.sim("press switchnow\nuntil event demo_switch 0.1\nuntil scene 1 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto state = s.state();
  EXPECT_EQ(state["scene"], 1);
  EXPECT_LT(state["time"].get<double>(), 0.1);
  EXPECT_EQ(fieldsOf(state, "Keeper", "DemoKeeper")["scenesSeen"], 2);
}

TEST(DemoScenario, StoredProgressCarriesOverToTheNextRun) {
  Scenario s(demoLevels());
  for (int expected : {2, 4}) {
    const auto run = s.sim("until scene 1 2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(s.settings()["demo_scenes"], expected);
  }
}

// Each visit to the first scene brings its keeper along again; only the first one stays.
TEST(DemoScenario, TheKeptObjectStaysOneWhateverTheSceneSwitches) {
  Scenario s(demoLevels());
  const auto run = s.sim(
      "until scene 1 2\npress switchnow\nuntil scene 0 1\nuntil scene 1 2\npress switchnow\nuntil scene 0 "
      "1\nwait 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto state = s.state();
  int keepers = 0;
  for (const auto& o : state["objects"]) keepers += o["name"] == "Keeper";
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(fieldsOf(state, "Keeper", "DemoKeeper")["scenesSeen"], 5);
  EXPECT_EQ(s.settings()["demo_scenes"], 5) << "a copy counted the scenes too";
}

// A dump that cannot be written whole leaves the previous one as it was.
TEST(DemoScenario, AFailedStateWriteLeavesTheOldFile) {
  Scenario s(demoLevels());
  const auto state = s.dir() / "kept.json";
  writeText(state, "previous");
  // A file size limit stands in for a full disk: the dump does not fit, the rest does.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const rlimit limit{2048, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const auto run = s.run({"sim", "--levels", s.levels().string(), "--data-dir", s.dataDir().string(),
                          "--seconds", "0.1", "--state", state.string()});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find(state.string()), std::string::npos) << run.err;
  EXPECT_EQ(readText(state), "previous");
  for (const auto& entry : std::filesystem::directory_iterator(s.dir()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("kept.json.tmp")) << entry.path();
}

TEST(DemoScenario, WithoutAScriptItRunsTheGivenSeconds) {
  Scenario s(demoLevels());
  const auto run = s.sim("", {"--seconds", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto state = s.state();
  EXPECT_NEAR(state["time"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(state["frame"], 31);
  EXPECT_EQ(state["scene"], 0);
  EXPECT_TRUE(state.contains("services"));
}

}  // namespace
}  // namespace axle::test
