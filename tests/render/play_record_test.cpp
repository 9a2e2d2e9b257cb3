// A play in the real window, driven through the X server (a tap on START, then a drag), is
// recorded, and the recording replayed headless ends in the same state and the same events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/play_command.h"
#include "app/sim_command.h"
#include "render/canvas_layout.h"
#include "render/game_window.h"
#include "x11_click.h"
#include "xvfb_run.h"

namespace axle {
namespace {

// The play, under Xvfb: `<out>` names the folder's files.
TEST_F(InXvfb, RecordDragAndTap) {
  const fs::path dir = fs::path(outPath).parent_path();
  PlayOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.dataDir = dir / "play-data";
  options.seconds = 5;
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

TEST_F(WindowUnderXvfb, ARecordedPlayReplaysHeadlessToTheSameStateAndEvents) {
  const fs::path out = dir / "played.txt";
  run("InXvfb.RecordDragAndTap", out);
  const std::string script = readAll(dir / "play.script");
  // The recording holds the tap, the drag and the window's own uneven frame times.
  EXPECT_NE(script.find("pointer down"), std::string::npos);
  EXPECT_NE(script.find("pointer move"), std::string::npos);
  EXPECT_NE(script.find("pointer up"), std::string::npos);
  EXPECT_NE(script.find("frame "), std::string::npos);

  SimOptions sim;
  sim.session.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  sim.session.dataDir = dir / "sim-data";
  sim.session.eventsFile = dir / "sim-events.jsonl";
  sim.script = dir / "play.script";
  sim.state = dir / "sim-state.json";
  ASSERT_EQ(runSim(sim), 0);

  const std::string played = readAll(dir / "play-state.json");
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(readAll(dir / "sim-state.json"), played);
  const std::string events = readAll(dir / "play-events.jsonl");
  EXPECT_NE(events.find("level_start"), std::string::npos);
  EXPECT_EQ(readAll(dir / "sim-events.jsonl"), events);
  // The drag moved the car's wheels out: the race ran under the recorded finger.
  EXPECT_NE(played.find("\"start\": true"), std::string::npos);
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
