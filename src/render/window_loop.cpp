/*
 * Steps an engine and its window together: each frame reads events, advances the engine, draws,
 * saves a picture if it is the last, then presents. The loop object holds the engine's pointer
 * source while it lives. A separate path draws the engine once without advancing it.
 */
#include "render/window_loop.h"

#include <chrono>

#include "engine/engine.h"
#include "render/frame_pacer.h"
#include "render/game_window.h"

namespace axle {

namespace {

float millisecondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

// Only references are kept, so the engine, window and options must all outlive the loop.
WindowLoop::WindowLoop(Engine& engine, GameWindow& window, const LoopOptions& options)
    : engine_(engine), window_(window), options_(options) {
  engine_.setPointerSource(options_.pointer ? options_.pointer : &window_.pointer());
}

WindowLoop::~WindowLoop() { engine_.setPointerSource(nullptr); }

bool WindowLoop::frame(float realDt) {
  const auto begin = std::chrono::steady_clock::now();
  if (options_.beforeFrame) options_.beforeFrame();
  window_.beginFrame(engine_);
  engine_.runFrame(realDt);
  // frameMs_ still holds the previous frame's time here, zero on the first, as this frame's is
  // known only after drawing.
  window_.draw(engine_, realDt, frameMs_);
  frameMs_ = millisecondsSince(begin);
  const bool last = (options_.seconds > 0 && engine_.time() >= options_.seconds) || engine_.pastLastScene();
  if (last && !options_.screenshot.empty() && !writePng(window_.capture(), options_.screenshot, error_))
    return false;
  window_.present();
  return !last;
}

bool runWindowLoop(Engine& engine, GameWindow& window, const LoopOptions& options, std::string& error) {
  WindowLoop loop(engine, window, options);
  FramePacer pacer;
  while (!window.closeRequested())
    if (!loop.frame(pacer.wait(engine.targetFrameRate()))) break;
  // Empty unless the screenshot failed, so closing the window or reaching the time limit counts as
  // success.
  error = loop.error();
  return error.empty();
}

bool writeScreenshot(Engine& engine, const std::string& path, int width, int height, std::string& error) {
  if (!GameWindow::displayAvailable()) {
    error = GameWindow::kNoDisplay;
    return false;
  }
  GameWindow window;
  WindowOptions options;
  options.visible = false;
  options.width = width;
  options.height = height;
  options.resizable = false;
  options.fullResolution = true;
  if (!window.open(options, error)) return false;
  window.draw(engine, 0, 0);
  return writePng(window.capture(), path, error);
}

}  // namespace axle
