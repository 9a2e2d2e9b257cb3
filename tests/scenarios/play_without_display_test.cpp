// `axle play` on a machine without a display says so in one line and exits before it touches
// the stored progress.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

#ifdef AXLE_WINDOW
TEST(PlayWithoutDisplay, SaysSoInOneLineAndExitsWritingNothing) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  TempDir dir;
  const RunResult r =
      runAxle({"play", "--data-dir", (dir / "data").string(), "--levels", repoLevels().string()}, dir.path());
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.errLines().size(), 1u) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "settings.json"));
}
#endif

}  // namespace
}  // namespace axle::test
