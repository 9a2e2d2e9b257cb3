// Usage errors, found by the command line parser or by a command: each is the same two lines
// (what is wrong, then where the help is) and the same status, and nothing is written.
#include <gtest/gtest.h>

#include "app/usage_error.h"
#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(UsageErrors, EveryOneHasTheSameShapeAndStatusAndWritesNothing) {
  TempDir dir;
  const std::string data = (dir / "data").string();
  const std::string levels = repoLevels().string();
  const std::string script = (dir / "script.txt").string();
  writeText(script, "wait 1\n");
  struct Case {
    std::vector<std::string> args;
    std::string command;  // as the lines name it
    std::string fault;
  };
  const Case cases[] = {
      {{"sim", "--level", "0"}, "sim", "--level: expected a level number from 1"},
      {{"sim", "--levels", levels, "--data-dir", data, "--level", "51"},
       "sim",
       "--level 51: expected a level from 1 to 50"},
      {{"sim", "--seconds", "4000"}, "sim", "--seconds: expected seconds from 0 to 3600"},
      {{"sim", "--bogus"}, "sim", "the following argument was not expected: --bogus"},
      {{"sim", "--skill", "2"}, "sim", "--skill: expected expert, beginner or a number from 0 to 1"},
      {{"sim", "--autopilot", "--script", script},
       "sim",
       "--autopilot and --script both drive the pointer; give one of them"},
      {{"store", "--data-dir", data, "get"}, "store get", "KEY is required"},
      {{"store", "--data-dir", data}, "store", "expected a command (list, get, set or reset)"},
      {{"store", "--data-dir", data, "set", "", "1"}, "store", "a key must not be empty"},
      {{"levels", "report", "--skill", "2"},
       "levels report",
       "--skill: expected expert, beginner or a number from 0 to 1, or a comma-separated list of them"},
      {{"levels", "report", "--seeds", "0"}, "levels report", "--seeds: Value 0 not in range 1 to 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.fault);
    const RunResult r = runAxle(c.args, dir.path());
    EXPECT_EQ(r.status, kUsageStatus);
    const std::vector<std::string> lines = r.errLines();
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "axle " + c.command + ": " + c.fault);
    EXPECT_EQ(lines[1], "axle " + c.command + ": see `axle " + c.command + " --help`");
    EXPECT_FALSE(std::filesystem::exists(data)) << "a usage error wrote to the data folder";
  }
  // Help is no error.
  EXPECT_EQ(runAxle({"sim", "--help"}, dir.path()).status, 0);
}

// Each command makes its options only when the line names it first: the help of each shows
// its own options, and a line naming no command first is parsed with every command's.
TEST(UsageErrors, EachCommandNamedFirstHasItsOptions) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // in the help
  };
  const Case cases[] = {
#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
    {{"play", "--help"}, "--record"},
#endif
    {{"sim", "--help"}, "--seconds"},
    {{"gallery", "--help"}, "--out"},
    {{"store", "--help"}, "--data-dir"},
    {{"store", "set", "--help"}, "VALUE"},
    {{"levels", "--help"}, "--levels"},
    {{"levels", "report", "--help"}, "--seeds"},
    {{"--help"}, "Work on the level scenes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.shown);
    const RunResult r = runAxle(c.args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
  }
  // Not named first, the command still knows its options (the line is wrong elsewhere).
  const RunResult r = runAxle({"--bogus", "sim", "--seconds", "1"}, dir.path());
  EXPECT_EQ(r.status, kUsageStatus);
  EXPECT_EQ(r.err.find("--seconds"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace axle::test
