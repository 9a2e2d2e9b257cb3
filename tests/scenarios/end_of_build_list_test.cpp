// A folder of fewer scenes than the game's levels, played through by the computer player: the
// level controller asks for the scene after the last, and the run ends there cleanly.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(EndOfBuildList, WinningTheLastCourseEndsTheRunWithOneLineAndNoLoadFailure) {
  TempDir dir;
  const std::vector<std::string> args{"sim",
                                      "--levels",
                                      (repoLevels() / "tests" / "autopilot").string(),
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--autopilot",
                                      "--seconds",
                                      "60",
                                      "--state",
                                      (dir / "state.json").string()};
  const RunResult r = runAxle(args, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("axle sim: the last of the build list's 2 scenes is played through at ", 0), 0u)
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" s; the run ends there\n")) << r.out;
  const nlohmann::json state = nlohmann::json::parse(readText(dir / "state.json"));
  EXPECT_EQ(state["scene"], 1) << "the last course stays";
  EXPECT_LT(state["time"].get<double>(), 60.0);

  // Again from the progress left past the folder's end: the level controller says so and plays
  // the first course, whose win asks for a scene further on, which ends the run the same way.
  const RunResult again = runAxle(args, dir.path());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err.find("scene load failed"), std::string::npos) << again.err;
  EXPECT_TRUE(again.out.ends_with(" s; the run ends there\n")) << again.out;
}

}  // namespace
}  // namespace axle::test
