// A play in the real window, driven through the X server (a tap on START, then a drag), is
// recorded, and the recording replayed headless ends in the same state and the same events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/play_command.h"
#include "app/sim_command.h"
#include "render/canvas_layout.h"
#include "render/game_window.h"
#include "x11_click.h"
#include "xvfb_run.h"

namespace axle {
namespace {

// The play, under Xvfb, on the default data folder (XDG_DATA_HOME, set by the test below):
// `<out>` names the folder's files.
TEST_F(InXvfb, RecordDragAndTap) {
  const fs::path dir = fs::path(outPath).parent_path();
  PlayOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.seconds = 5;
  options.seed = 9;
  options.ads = "nofill";
  options.record = dir / "play.script";
  options.state = dir / "play-state.json";
  options.events = dir / "play-events.jsonl";
  int frame = 0;
  bool sent = true;
  // The window is fitted to the 1280 x 720 screen, the canvas scaled to fill it.
  const WindowSize fitted = fitWindowToArea(options.width, options.height, 1280, 720);
  const double s = static_cast<double>(fitted.height) / 1920;
  // A tap on START (canvas 540, 1421), then a drag right and back from canvas (540, 1000) while
  // the car drives.
  options.beforeFrame = [&](GameWindow& window) {
    ++frame;
    if (frame == 40) sent &= test::sendLeftClick(window.handle(), 540 * s, 1421 * s);
    if (frame == 70) sent &= test::sendLeftButton(window.handle(), 540 * s, 1000 * s, true);
    if (frame > 70 && frame <= 130) {
      const double x = 540 + (frame <= 100 ? frame - 70 : 130 - frame) * 8.0;
      sent &= test::sendPointerMotion(window.handle(), x * s, 1000 * s);
    }
    if (frame == 131) sent &= test::sendLeftButton(window.handle(), 540 * s, 1000 * s, false);
  };
  ASSERT_EQ(runPlay(options), 0);
  ASSERT_TRUE(sent);
  std::ofstream(outPath) << "played\n";
}

// Every file of a folder with its bytes, to see that a run left it as it was.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    files[fs::relative(entry.path(), dir).string()] =
        entry.is_regular_file() ? readAll(entry.path()) : "(folder)";
  return files;
}

// A recording carries what the play started from: replayed on another data folder, or on the
// one the play itself went on to change, it ends in the play's state and events, and neither
// folder is touched.
TEST_F(WindowUnderXvfb, ARecordedPlayReplaysHeadlessToTheSameStateAndEventsFromAnyDataFolder) {
  const fs::path xdg = dir / "xdg";
  const fs::path played = xdg / "axle";
  fs::create_directories(played);
  std::ofstream(played / "settings.json") << "{\n  \"gem\": 55,\n  \"progression\": 0.3\n}\n";
  const char* wasXdg = std::getenv("XDG_DATA_HOME");
  const std::string keptXdg = wasXdg ? wasXdg : "";
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  const fs::path out = dir / "played.txt";
  run("InXvfb.RecordDragAndTap", out);
  const std::string script = readAll(dir / "play.script");
  // The recording names where it started, then holds the tap, the drag and the window's own
  // uneven frame times.
  EXPECT_NE(script.find("\nrecorded seed 9\nrecorded ads nofill\nrecorded level 0\nrecorded levels "),
            std::string::npos)
      << script.substr(0, 400);
  EXPECT_NE(script.find("\nrecorded progress {\"gem\": 55, \"progression\": 0.3}\n"), std::string::npos)
      << script.substr(0, 400);
  EXPECT_NE(script.find("pointer down"), std::string::npos);
  EXPECT_NE(script.find("pointer move"), std::string::npos);
  EXPECT_NE(script.find("pointer up"), std::string::npos);
  EXPECT_NE(script.find("frame "), std::string::npos);
  const std::string playedState = readAll(dir / "play-state.json");
  const std::string playedEvents = readAll(dir / "play-events.jsonl");
  ASSERT_FALSE(playedState.empty());
  EXPECT_NE(playedEvents.find("level_start"), std::string::npos);
  // The drag moved the car's wheels out: the race ran under the recorded finger.
  EXPECT_NE(playedState.find("\"start\": true"), std::string::npos);

  // Another player's folder, further on, and the folder the play left its progress in.
  const fs::path other = dir / "other-data";
  fs::create_directories(other);
  std::ofstream(other / "settings.json") << "{\n  \"currentlevel\": 7,\n  \"gem\": 999\n}\n";
  for (const fs::path& data : {other, fs::path()}) {
    SCOPED_TRACE(data.empty() ? "the default data folder" : data.string());
    const auto before = folderContents(data.empty() ? played : data);
    SimOptions sim;
    sim.session.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
    sim.session.dataDir = data;
    sim.session.eventsFile = dir / "sim-events.jsonl";
    sim.script = dir / "play.script";
    sim.state = dir / "sim-state.json";
    ASSERT_EQ(runSim(sim), 0);
    EXPECT_EQ(readAll(dir / "sim-state.json"), playedState);
    EXPECT_EQ(readAll(dir / "sim-events.jsonl"), playedEvents);
    EXPECT_EQ(folderContents(data.empty() ? played : data), before) << "the replay wrote to the data folder";
    fs::remove(dir / "sim-state.json");
    fs::remove(dir / "sim-events.jsonl");
  }
  if (wasXdg)
    ::setenv("XDG_DATA_HOME", keptXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// `axle play --autopilot` on the first test course: the computer player taps START and drives.
TEST_F(InXvfb, AutopilotDemo) {
  const fs::path dir = fs::path(outPath).parent_path();
  PlayOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels" / "tests" / "autopilot";
  options.dataDir = dir / "demo-data";
  options.ads = "nofill";
  options.autopilot = true;
  options.seconds = 9;
  options.state = outPath;
  ASSERT_EQ(runPlay(options), 0);
}

TEST_F(WindowUnderXvfb, TheComputerPlayerWinsInTheWindowToo) {
  const fs::path out = dir / "demo.json";
  run("InXvfb.AutopilotDemo", out);
  const std::string state = readAll(out);
  EXPECT_NE(state.find("\"wino1\": true"), std::string::npos) << "the player's car was first";
}

}  // namespace
}  // namespace axle
