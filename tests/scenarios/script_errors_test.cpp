// A session script that is malformed, or that fails while it runs, stops `axle sim` with a
// non-zero status and one line "SCRIPT:LINE: message".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

struct ScriptCase {
  const char* name;
  const char* script;
  int line;
  const char* expected;  // part of the message
};

const ScriptCase kCases[] = {
    // Refused before the run.
    {"UnknownCommand", "wait 0.1\njump 3\n", 2, "unknown command \"jump\""},
    {"WaitWithoutNumber", "wait soon\n", 1, "wait"},
    {"NegativeWait", "# a comment\n\n  wait -1\n", 3, "wait"},
    {"WaitTooManyWords", "wait 1 2\n", 1, "wait S"},
    {"PointerWithoutCoordinates", "pointer down 10\n", 1, "pointer"},
    {"PointerUnknown", "pointer sideways\n", 1, "pointer"},
    {"DragWithoutSeconds", "drag 100\n", 1, "drag DX S"},
    {"TapWithoutY", "tap 540\n", 1, "tap X Y"},
    {"TapNotANumber", "tap left 900\n", 1, "tap: expected a number of canvas pixels, got \"left\""},
    {"UntilUnknown", "until rain 3\n", 1, "until"},
    {"UntilBadScene", "until scene first\n", 1, "until scene"},
    {"UntilZeroTimeout", "until active Lamp 0\n", 1, "timeout"},
    {"AdsWithoutArguments", "ads\n", 1, "ads"},
    // Runs that would never end.
    {"EndlessWait", "wait 1e30\n", 1, "wait: expected seconds (a number from 0 to 3600), got \"1e30\""},
    {"EndlessDrag", "drag 1 1e15\n", 1, "drag: expected seconds (a number from 0 to 3600)"},
    {"EndlessTimeout", "until active Lamp 1e30\n", 1,
     "timeout must be a positive number of seconds up to 3600"},
    // What the line holds is escaped, so it cannot clear the screen or fake a second line.
    {"EscapeInACommand", "jump\x1b[2J\n", 1, "unknown command \"jump\\x1b[2J\""},
    // Failing while running.
    {"PressUnbound", "wait 0.1\npress startgame\n", 2, "press startgame"},
    {"TapWhileHeld", "pointer down 1 1\ntap 540 900\n", 2, "tap: the pointer is already down"},
    {"UntilActiveTimesOut", "until active NoSuchObject 0.5\n", 1, "until active NoSuchObject"},
    {"UntilSceneTimesOut", "until scene 7 0.2\n", 1, "until scene 7"},
    // Build indices are ints, not floats: each is reported as written.
    {"UntilLastIntScene", "until scene 2147483647 0.1\n", 1, "until scene 2147483647: not reached"},
    {"UntilSceneBeyondFloats", "until scene 16777217 0.1\n", 1, "until scene 16777217: not reached"},
    {"UntilEventTimesOut", "until event level_start 0.3\n", 1, "until event level_start"},
    {"UntilInactiveTimesOut", "until inactive Keeper 0.2\n", 1, "until inactive Keeper"},
    {"DumpUnwritable", "dump /nonexistent-axle-dir/state.json\n", 1, "nonexistent-axle-dir"},
    // Where a script may write: below its own folder, and nothing of the data folder.
    {"DumpOverTheProgress", "dump data/settings.json\n", 1, "is in the data folder"},
    {"DumpIntoTheDataFolder", "dump ./data/../data/x.json\n", 1, "is in the data folder"},
    {"DumpUpAndOut", "dump ../victim/settings.json\n", 1, "outside the script's folder"},
    {"DumpElsewhere", "dump /tmp/axle-dump.json\n", 1, "outside the script's folder"},
    {"DumpNoName", "dump sub/..\n", 1, "expected a file name"},
    // A recorded play (frame lines) runs on a real-time clock; its untils still time out.
    {"RecordedUntilScene", "frame 0.0167\nuntil scene 7 1\n", 2, "until scene 7: not reached within 1 s"},
    {"RecordedUntilEvent", "frame 0.0167\nuntil event X 0.5\n", 2, "until event X: not reached within 0.5 s"},
    {"RecordedUntilActive", "frame 0.0167\nuntil active Nothing 1\n", 2,
     "until active Nothing: not reached within 1 s"},
    {"AdsRefused", "ads rewarded explode\n", 1,
     "ads rewarded: expected complete|close|fail|nofill, got \"explode\""},
};

class ScriptErrors : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptErrors, NameTheScriptLine) {
  Scenario s(demoLevels());
  const auto run = s.sim(GetParam().script);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.status, 2) << "2 is for broken levels";
  const auto lines = run.errLines();
  ASSERT_EQ(lines.size(), 1u) << run.err;
  const std::string prefix =
      (s.dir() / "script1.txt").string() + ":" + std::to_string(GetParam().line) + ": ";
  EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().expected), std::string::npos) << lines[0];
  EXPECT_FALSE(std::filesystem::exists(s.statePath())) << "a failed run left a state dump";
}

INSTANTIATE_TEST_SUITE_P(Sim, ScriptErrors, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ScriptPaths, ADumpBelowTheScriptsFolderIsWrittenAndALinkCannotLeadOut) {
  Scenario s(demoLevels());
  TempDir outside;
  std::filesystem::create_symlink(outside.path(), s.dir() / "out");
  writeText(outside / "kept.json", "kept");
  std::filesystem::create_symlink(outside / "kept.json", s.dir() / "link.json");
  std::filesystem::create_directories(s.dir() / "sub");
  auto run = s.sim("dump sub/../sub/early.json\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(s.dir() / "sub/early.json"));
  for (const char* line : {"dump out/x.json\n", "dump link.json\n"}) {
    run = s.sim(line);
    EXPECT_EQ(run.status, 1) << line;
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find("(a script writes only below its own folder"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(outside / "x.json"));
  EXPECT_EQ(readText(outside / "kept.json"), "kept");
}

// A FIFO with no reader would block the write for ever; a folder says why it cannot be written;
// --events, like --state, goes into a folder that is there.
TEST(ScriptPaths, WhatCannotTakeADumpIsRefusedAtOnceWithItsReason) {
  Scenario s(demoLevels());
  const auto fifo = s.dir() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string base[] = {
      "sim", "--levels", s.levels().string(), "--data-dir", s.dataDir().string(), "--seconds", "0.1"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args(std::begin(base), std::end(base));
    args.insert(args.end(), extra.begin(), extra.end());
    return s.run(args);
  };
  auto run = with({"--state", fifo.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, fifo.string() + ": cannot write: a FIFO that nothing reads\n");
  run = s.sim("dump fifo\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("fifo: cannot write: a FIFO that nothing reads"), std::string::npos) << run.err;
  run = with({"--state", "/"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "/: cannot write: Is a directory\n");
  run = with({"--events", (s.dir() / "a/b/c.jsonl").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("c.jsonl: cannot write: no directory"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(s.dir() / "a"));
}

TEST(ScriptFile, ADirectoryIsNotAScript) {
  Scenario s(demoLevels());
  const auto run = s.run({"sim", "--levels", s.levels().string(), "--data-dir", s.dataDir().string(),
                          "--script", s.dir().string(), "--state", s.statePath().string()});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("cannot read the script " + s.dir().string() + ": is a directory"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(s.statePath()));
}

// Numbers on the command line: refused in a short line rather than wrapped, taken as "not a
// number" or run forever.
TEST(CommandLine, BadNumbersAreRefusedBeforeTheRun) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "nan"},
      {"--seconds", "inf"},
      {"--seconds", "-1"},
      {"--seconds", "1e30"},
      {"--seconds", "abc"},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--seed", "12abc"},
      {"--seed", "99999999999999999999999999"},
  };
  for (const auto& extra : cases) {
    SCOPED_TRACE(extra[0] + " " + extra[1]);
    Scenario s(demoLevels());
    const auto run = s.sim("", extra);
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(std::filesystem::exists(s.statePath())) << "it ran";
    EXPECT_NE(run.err.find(extra[0]), std::string::npos) << run.err;
    std::size_t digits = 0, longest = 0;
    for (char c : run.err)
      longest = std::max(longest, digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0);
    EXPECT_LT(longest, 30u) << "a bound shown as a huge number: " << run.err;
  }
}

TEST(ScriptTimeouts, AConditionAlreadyMetRunsNoFrame) {
  Scenario s(demoLevels());
  const auto run = s.sim("until active Lamp 0.01\nuntil inactive Nothing 0.01\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(s.state()["frame"], 1);
}

TEST(ScriptTimeouts, AnUntilGivesUpOnTheFrameItsTimeoutEnds) {
  Scenario s(demoLevels());
  // 0.5 s of frames, 30 after the first one, then the error: at time 0.5, not a frame later.
  const auto run = s.sim("until active NoSuchObject 0.5\n");
  EXPECT_NE(run.err.find("within 0.5 s"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("time 0.5"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace axle::test
