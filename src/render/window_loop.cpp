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

bool runWindowLoop(Engine& engine, GameWindow& window, const LoopOptions& options, std::string& error) {
  engine.setPointerSource(options.pointer ? options.pointer : &window.pointer());
  FramePacer pacer;
  float frameMs = 0;
  while (!window.closeRequested()) {
    const float realDt = pacer.wait(engine.targetFrameRate());
    const auto begin = std::chrono::steady_clock::now();
    if (options.beforeFrame) options.beforeFrame();
    window.beginFrame(engine);
    engine.runFrame(realDt);
    window.draw(engine, realDt, frameMs);
    frameMs = millisecondsSince(begin);
    const bool last = (options.seconds > 0 && engine.time() >= options.seconds) || engine.pastLastScene();
    if (last && !options.screenshot.empty() && !writePng(window.capture(), options.screenshot, error)) {
      engine.setPointerSource(nullptr);
      return false;
    }
    window.present();
    if (last) break;
  }
  engine.setPointerSource(nullptr);
  return true;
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
