// The browser's entry point: reads the page's options, opens the game and hands its frames to
// the browser's animation frames. The page calls the axle_* functions below.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <CLI/CLI.hpp>
#include <cstdio>

#include "web_game.h"

namespace {

axle::WebGame* game = nullptr;

EM_BOOL onAnimationFrame(double nowMs, void*) {
  game->frame(nowMs);
  return EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void axle_resize(int width, int height) {
  if (game) game->resize(width, height);
}

// A pointer event in canvas pixels: phase 1 down, 2 up, anything else a move.
EMSCRIPTEN_KEEPALIVE void axle_pointer(float x, float y, int phase) {
  if (!game) return;
  if (phase == 1 || phase == 2) {
    game->pointer().buttonChanged(phase == 1, {x, y});
  } else {
    game->pointer().cursorMoved({x, y});
  }
}

EMSCRIPTEN_KEEPALIVE const char* axle_dump() {
  static std::string text;
  text = game ? game->dump() : "{}";
  return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  CLI::App app{"Axle in the browser"};
  axle::WebOptions options;
  app.add_option("--width", options.width)->check(CLI::PositiveNumber);
  app.add_option("--height", options.height)->check(CLI::PositiveNumber);
  app.add_option("--seed", options.seed);
  app.add_option("--ads", options.ads);
  app.add_flag("--autopilot", options.autopilot);
  app.add_option("--skill", options.skill);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "axle: %s\n", e.what());
    return 1;
  }
  game = new axle::WebGame;  // lives as long as the page
  std::string error;
  if (!game->open(options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
  return 0;
}
