#include "app/play_command.h"

#include <cstdio>

#include "app/game_session.h"
#include "engine/engine.h"
#include "engine/sdk/local_ad_network.h"
#include "render/game_window.h"
#include "render/local_ad_screen.h"
#include "render/window_loop.h"

namespace axle {

namespace {

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "axle play: %s\n", message.c_str());
  return status;
}

}  // namespace

int runPlay(const PlayOptions& options) {
  if (!options.screenshot.empty() && options.seconds <= 0)
    return fail(1, "--screenshot needs --seconds (how long to play before the picture)");
  if (options.width <= 0 || options.height <= 0) return fail(1, "the window size must be positive");
  // Before anything else, so a run without a display touches no stored progress.
  if (!GameWindow::displayAvailable()) return fail(1, "no display (set DISPLAY or run under xvfb-run)");

  GameSession session;
  SessionOptions sessionOptions;
  sessionOptions.dataDir = options.dataDir;
  sessionOptions.levelsDir = options.levelsDir;
  sessionOptions.seed = options.seed;
  sessionOptions.ads = options.ads;
  sessionOptions.level = options.level;
  sessionOptions.headless = false;
  std::string error;
  if (!session.open(sessionOptions, error)) {
    // The session's lines may be several (one per broken scene); print them as they are.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return session.levelsRejected() ? 2 : 1;
  }

  GameWindow window;
  WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.fitToWorkArea = true;
  if (!window.open(windowOptions, error)) {
    session.shutdown();
    return fail(1, error);
  }
  LocalAdScreen ads(session.ads());
  window.setAdScreen(&ads);

  LoopOptions loop;
  loop.seconds = options.seconds;
  loop.screenshot = options.screenshot.string();
  const bool drawn = runWindowLoop(session.engine(), window, loop, error);
  window.setAdScreen(nullptr);
  const bool stored = session.shutdown();
  if (!drawn) return fail(1, error);
  if (!options.screenshot.empty()) std::printf("axle play: wrote %s\n", options.screenshot.string().c_str());
  return stored ? 0 : 1;
}

}  // namespace axle
