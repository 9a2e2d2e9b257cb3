// The game as the page runs it: the same session, window and main loop body as `axle play`,
// one frame per animation frame of the browser. The data folder (/data) is the browser's
// storage as mirrored by the page (web/page/pre.js): the settings store's own rules hold, and
// the page keeps what each finished frame wrote.
#pragma once

#include <memory>
#include <string>

#include "app/autopilot.h"
#include "app/game_session.h"
#include "render/game_window.h"
#include "render/local_ad_screen.h"
#include "render/window_loop.h"
#include "web_haptics.h"

namespace axle {

struct WebOptions {
  int width = 540;  // canvas size in device pixels
  int height = 960;
  std::uint64_t seed = 1;
  std::string ads = "fill";
  bool autopilot = false;  // the computer player drives (a page option)
  std::string skill = "expert";
};

class WebGame {
 public:
  static constexpr const char* kDataDir = "/data";
  static constexpr const char* kLevelsDir = "/levels";

  WebGame() = default;
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  // False with the lines to show on the page.
  bool open(const WebOptions& options, std::string& error);
  // One animation frame at `nowMs` (the page's clock).
  void frame(double nowMs);
  void resize(int width, int height);
  MousePointer& pointer() { return window_.pointer(); }
  // The state dump with the stand-ins' records (what `axle sim --state` writes).
  std::string dump() { return session_.dump().dump(); }

 private:
  GameSession session_;
  GameWindow window_;
  std::unique_ptr<WebHaptics> haptics_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<LocalAdScreen> ads_;
  LoopOptions loopOptions_;
  std::unique_ptr<WindowLoop> loop_;
  double lastMs_ = -1;
  bool drawn_ = false;
};

}  // namespace axle
