// Plays recorded as session scripts: what the recorder writes, that a replay on the recorded
// frame times ends exactly where the play did, and that a broken recording names its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/game_session.h"
#include "app/play_recorder.h"
#include "app/session_script.h"
#include "app/sim_command.h"
#include "app/usage_error.h"
#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/store/file_settings_store.h"
#include "scenarios/temp_dir.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

// Reads the whole file through stream iterators. A file that cannot be opened comes back as an
// empty string, with no failure reported here.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a temporary folder of its own for everything it writes, while the level files
// are read from the source tree.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override { dir = tmp.path(); }
  // A replay of `script` with the data folder, events and state dump in the test's folder.
  SimOptions replayOf(const fs::path& script) const {
    // The outputs get "sim" names, so a replay's files lie beside those of the recorded play and
    // the two can be compared. No seed, ads mode or level is set here: a recording with a start of
    // its own refuses options that contradict it.
    SimOptions sim;
    sim.session.levelsDir = levels;
    sim.session.dataDir = dir / "sim";
    sim.session.eventsFile = dir / "sim-events.jsonl";
    sim.script = script;
    sim.state = dir / "sim-state.json";
    return sim;
  }
  test::TempDir tmp;
  fs::path dir;
  const fs::path levels = fs::path(AXLE_SOURCE_DIR) / "levels";
};

TEST(RecordedScripts, FrameLinesParseAndBadOnesNameTheirLine) {
  SessionScript script;
  std::string error;
  ASSERT_TRUE(script.parse("pointer move 1 2\nframe 0.016666668\nframe 0.1 taken\n", "rec", error)) << error;
  EXPECT_TRUE(script.recorded());
  // The same script object is parsed again on purpose: the recorded mark of the first text must
  // not survive into a script without frame lines.
  ASSERT_TRUE(script.parse("wait 1\n", "plain", error));
  EXPECT_FALSE(script.recorded());

  // In turn: no number, not a number, a negative one, a trailing word other than "taken", a word
  // after "taken", and a NaN.
  const char* bad[] = {"frame",    "frame x", "frame -0.1", "frame 0.1 extra", "frame 0.1 taken now",
                       "frame nan"};
  for (const char* line : bad) {
    const std::string text = std::string("# a recorded play\npointer move 1 2\nframe 0.02\n") + line + "\n";
    ASSERT_FALSE(script.parse(text, "play.script", error)) << line;
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // of the message.
    EXPECT_EQ(error.rfind("play.script:4: frame: ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(RecordedScripts, FloatsAreWrittenSoTheyReadBackExactly) {
  // Compared for equality and not for nearness, because a frame time that came back slightly
  // different would let a replay drift away from its play.
  for (float v : {1.0f / 60, 0.1f, 0.013371f, 1e-7f, 1919.99f, 0.0f}) {
    const std::string text = exactFloat(v);
    EXPECT_EQ(std::stof(text), v) << text;
  }
}

// A play on a real-time engine with uneven frame times (one a stall the engine cuts to 0.1 s),
// a tap on START and a drag, recorded; its replay gives the same dump and events.
TEST_F(Recording, AReplayOnTheRecordedFrameTimesEndsWhereThePlayDid) {
  SessionOptions options;
  options.levelsDir = levels;
  options.dataDir = dir / "play";
  options.eventsFile = dir / "play-events.jsonl";
  options.headless = false;
  std::string error;
  std::string played;
  std::string recording;
  {
    // The inner scope ends the session before the replay starts and before its events file is
    // read. The strings declared outside carry the results out.
    GameSession session;
    ASSERT_TRUE(session.open(options, error)) << error;
    Engine& engine = session.engine();
    ScriptedPointer finger;
    // The recorder sits between the finger and the engine: it is handed the scripted finger here
    // and is itself installed as the engine's pointer source.
    PlayRecorder recorder(engine, finger);
    engine.setPointerSource(&recorder);
    const float times[] = {0.0131f, 0.0207f, 0.0166f, 0.25f, 0.0179f};
    int k = 0;
    // The counter k is shared by all calls, so the five times go on cycling across them. One cycle
    // counts as 0.0131 + 0.0207 + 0.0166 + 0.1 + 0.0179 = 0.1683 s with the stall cut, and the
    // first 60 frames as about 2 s.
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) engine.runFrame(times[k++ % 5]);
    };
    frames(60);
    // The rewarded ad for 100 gems, watched and closed on the overlay (which tells the recorder).
    Vec2 gems;
    // The press point is looked up in the live world, so the test holds no button coordinates that
    // a layout change would break.
    ASSERT_TRUE(buttonPressPoint(engine.world(), "give100gem", gems, error)) << error;
    finger.down(gems);
    // Without a frame here, none would run while the finger is down.
    frames(1);
    finger.up();
    // The wait is bounded, so an ad that never comes up fails the assertion below and does not
    // hang the test.
    for (int i = 0; i < 600 && !session.ads().fullScreenAdUp(); ++i) frames(1);
    ASSERT_TRUE(session.ads().fullScreenAdUp());
    frames(30);
    // The close does not come from the finger, so the recorder has to be told of it separately.
    // This call is what puts the "ads close completed" line into the recording.
    recorder.adClosed(true);
    session.ads().closeShowing(true);
    frames(30);
    Vec2 start;
    ASSERT_TRUE(buttonPressPoint(engine.world(), "startgame", start, error)) << error;
    finger.down(start);
    frames(1);
    finger.up();
    frames(20);
    finger.down({540, 1000});
    // One step a frame at a fixed height, from x = 540 to 540 + 7.5 * 39 = 832.5.
    for (int i = 0; i < 40; ++i) {
      finger.move({540.0f + 7.5f * static_cast<float>(i), 1000});
      frames(1);
    }
    finger.up();
    frames(120);
    recording = recorder.text();
    ASSERT_TRUE(recorder.save(dir / "play.script", error)) << error;
    // The state is taken after the last recorded frame and before shutdown, with an indent of 1 so
    // it can be compared as text with the replay's state file.
    played = session.dump().dump(1);
    session.shutdown();
  }
  EXPECT_NE(recording.find("frame 0.1\n"), std::string::npos) << "the stall is written as the engine cut it";
  EXPECT_NE(played.find("\"start\": true"), std::string::npos) << "the recorded tap started the race";
  EXPECT_NE(recording.find("ads close completed\n"), std::string::npos);

  ASSERT_EQ(runSim(replayOf(dir / "play.script")), 0);
  // Compared byte for byte; the state file has one newline more than the dump.
  EXPECT_EQ(readAll(dir / "sim-state.json"), played + "\n");
  EXPECT_EQ(readAll(dir / "sim-events.jsonl"), readAll(dir / "play-events.jsonl"));
  // The replayed close granted the reward too: 20 + 100 gems stored in both runs.
  FileSettingsStore replayed(dir / "sim");
  ASSERT_EQ(replayed.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_EQ(replayed.readInt("gem"), 120);
}

TEST_F(Recording, AHandEditedRecordingThatIsBrokenIsRefusedBeforeAnythingRuns) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before runSim opens it.
  std::ofstream(dir / "play.script") << "# recorded\npointer move 0 0\nframe 0.0166\npointer down 540 1000\n"
                                        "frame 0.01x7\nframe 0.0166\n";
  SimOptions sim;
  sim.session.levelsDir = levels;
  sim.session.dataDir = dir / "sim";
  sim.script = dir / "play.script";
  sim.state = dir / "sim-state.json";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(runSim(sim), 1);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, (dir / "play.script").string() +
                         ":5: frame: expected seconds (a number from 0 to 3600), got \"0.01x7\"\n");
  EXPECT_FALSE(fs::exists(dir / "sim")) << "nothing was stored";
  EXPECT_FALSE(fs::exists(dir / "sim-state.json"));
}

// What a play started from reads back as it was written, odd keys and exact floats included.
TEST(RecordedStarts, TheLinesReadBackAsWritten) {
  RecordedStart start;
  // The largest 64-bit value: a signed integer or a double on the way would not bring it back.
  start.seed = 18446744073709551615ULL;
  start.ads = "close";
  start.level = 12;
  start.levels = "0123456789abcdef";
  // Whole numbers and floats are mixed, and the key with quotes and a comma only survives if it is
  // escaped.
  start.progress = {{"gem", 120}, {"progression", 0.3f}, {"a \"quoted\", key", -1}, {"tiny", 1e-7f}};
  const std::string text = recordedStartText(start);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
  SessionScript script;
  std::string error;
  ASSERT_TRUE(script.parse("# made by hand\n" + text + "pointer move 1 2\nframe 0.02\n", "rec", error))
      << error;
  ASSERT_TRUE(script.start());
  EXPECT_EQ(script.start()->seed, start.seed);
  EXPECT_EQ(script.start()->ads, start.ads);
  EXPECT_EQ(script.start()->level, start.level);
  EXPECT_EQ(script.start()->levels, start.levels);
  EXPECT_EQ(script.start()->progress, start.progress);
  // Only the pointer move and the frame count as commands; the start lines are kept apart.
  EXPECT_EQ(script.commands().size(), 2u);
  // Without the lines, a script (or a recording from before them) has no start of its own.
  ASSERT_TRUE(script.parse("pointer move 1 2\nframe 0.02\n", "old", error)) << error;
  // The script still held a start from the parse before, so this also checks that parsing drops
  // it.
  EXPECT_FALSE(script.start());
}

TEST(RecordedStarts, BrokenLinesAreRefusedNamingTheirLine) {
  const std::string good =
      "recorded seed 7\nrecorded ads fill\nrecorded levels 0123456789abcdef\nrecorded progress {}\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"recorded seed -7\n",
       "rec:1: recorded seed: expected a whole number from 0 to 18446744073709551615, got \"-7\""},
      {good + "recorded seed 8\n", "rec:5: recorded seed: given twice"},
      {"recorded colour red\n",
       "rec:1: recorded: expected seed, ads, level, levels or progress, got \"colour\""},
      {"recorded ads sometimes\n",
       "rec:1: recorded ads: expected fill, nofill, fail or close, got \"sometimes\""},
      {"recorded level -1\n",
       "rec:1: recorded level: expected a level number (0: the stored level), got \"-1\""},
      {"recorded levels xyz\n", "rec:1: recorded levels: expected 16 hex digits, got \"xyz\""},
      {"recorded progress {\"gem\": \"many\"}\n",
       "rec:1: recorded progress: \"gem\": expected an int or a float, got a string"},
      {"frame 0.02\n" + good,
       "rec:2: recorded: the lines of what the play started from come before its commands"},
      {"\nrecorded seed 7\nrecorded ads fill\nrecorded levels 0123456789abcdef\nframe 0.02\n",
       "rec:2: recorded: no \"recorded progress\" line"},
  };
  for (const Case& c : cases) {
    SessionScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, "rec", error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(script.start());
    // A refused script keeps nothing, not even the valid frame command that stands before the
    // start lines in one of the cases.
    EXPECT_TRUE(script.commands().empty());
  }
}

// A recording of a play on other level files, or replayed with options that say otherwise, is
// refused before anything runs, and the data folder is not made.
TEST_F(Recording, AReplayThatCannotStartWhereThePlayDidIsRefusedInOneLine) {
  // The start lines come in another order here than in the test above, with the levels line added
  // last.
  const std::string start = "recorded seed 7\nrecorded ads nofill\nrecorded level 0\nrecorded progress {}\n";
  std::ofstream(dir / "other.script")
      << start << "recorded levels 0123456789abcdef\npointer move 0 0\nframe 0.02\n";
  // Each case changes the options of a plain replay. The made-up levels value stays in the file
  // throughout, so the last three cases also show that a contradicting option is reported ahead of
  // the level files.
  struct Case {
    std::string name;
    std::function<void(SimOptions&)> change;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"other levels", [](SimOptions&) {}, 1,
       "other.script: recorded on other level files (levels 0123456789abcdef; "},
      {"another seed", [](SimOptions& o) { o.seedGiven = true, o.session.seed = 8; }, kUsageStatus,
       "axle sim: --seed 8: " + (dir / "other.script").string() + " was recorded with --seed 7"},
      {"another ads mode", [](SimOptions& o) { o.adsGiven = true, o.session.ads = "fill"; }, kUsageStatus,
       "axle sim: --ads fill: " + (dir / "other.script").string() + " was recorded with --ads nofill"},
      {"a level", [](SimOptions& o) { o.session.level = 3; }, kUsageStatus,
       "axle sim: --level 3: " + (dir / "other.script").string() + " was recorded on the stored level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so one case's options do not carry over into the next.
    SimOptions sim = replayOf(dir / "other.script");
    c.change(sim);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runSim(sim), c.status);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
    // Status 1 prints its message alone; a usage error prints one more line after it.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.status == 1 ? 1 : 2) << printed;
    EXPECT_FALSE(fs::exists(dir / "sim"));
    EXPECT_FALSE(fs::exists(dir / "sim-events.jsonl"));
    EXPECT_FALSE(fs::exists(dir / "sim-state.json"));
  }
}

}  // namespace
}  // namespace axle
