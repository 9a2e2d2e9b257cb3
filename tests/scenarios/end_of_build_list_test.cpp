// A folder of fewer scenes than the game's levels, played through by the computer player: the
// level controller asks for the scene after the last, and the run ends there cleanly.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(EndOfBuildList, WinningTheLastCourseEndsTheRunWithOneLineAndNoLoadFailure) {
  TempDir dir;
  const RunResult r = runAxle(
      {"sim", "--levels", (repoLevels() / "tests" / "autopilot").string(), "--data-dir",
       (dir / "data").string(), "--autopilot", "--seconds", "60", "--state", (dir / "state.json").string()},
      dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("axle sim: the last of the build list's 2 scenes is played through at ", 0), 0u)
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" s; the run ends there\n")) << r.out;
  const nlohmann::json state = nlohmann::json::parse(readText(dir / "state.json"));
  EXPECT_EQ(state["scene"], 1) << "the last course stays";
  EXPECT_LT(state["time"].get<double>(), 60.0);
}

}  // namespace
}  // namespace axle::test
