// `axle play`: the game in a desktop window, in real time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace axle {

class GameWindow;

struct PlayOptions {
  std::filesystem::path dataDir;    // empty: the default data directory
  std::filesystem::path levelsDir;  // holds build.json
  std::uint64_t seed = 1;
  std::string ads = "fill";  // local ad network mode
  int level = 0;             // 1..50: that level on a copy of the stored progress (SessionOptions)
  // Stop after this much game time; zero plays until the window is closed.
  float seconds = 0;
  // With `seconds`: write the last frame here as a PNG.
  std::filesystem::path screenshot;
  int width = 540;  // window size; the 1080 x 1920 canvas is scaled to fit
  int height = 960;
  // The computer player drives the pointer, at this skill (expert, beginner or 0..1).
  bool autopilot = false;
  std::string skill = "expert";
  // Write the play here as a session script that `axle sim --script` replays exactly.
  std::filesystem::path record;
  // As for `axle sim`: the state dump at the end, and the analytics events.
  std::filesystem::path state;
  std::filesystem::path events;
  // Called before each frame with the open window (tests drive the X server from here).
  std::function<void(GameWindow&)> beforeFrame;
};

// Plays until the window closes (or `seconds` pass). Exit status: 0 when done, 1 for no
// display, a window that cannot open or a screenshot that cannot be written, 2 when the level
// files are refused, kUsageStatus for options that do not go together (app/usage_error.h). Problems are
// printed to standard error, one line each.
int runPlay(const PlayOptions& options);

}  // namespace axle
