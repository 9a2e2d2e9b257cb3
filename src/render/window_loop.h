// Running an engine in a window in real time.
#pragma once

#include <functional>
#include <string>

namespace axle {

class Engine;
class GameWindow;
class PointerSource;

struct LoopOptions {
  // Stop after this much engine time; zero runs until the window is closed.
  float seconds = 0;
  // Write the last frame here (PNG) before stopping; empty for none.
  std::string screenshot;
  // Where the game's pointer comes from instead of the window's mouse (a computer player, a
  // recorder); the mouse still reaches the window's overlays.
  PointerSource* pointer = nullptr;
  // Called before each frame's events are read (a test drives the window from here).
  std::function<void()> beforeFrame;
};

// The body of a window run, one frame per call: the desktop loop below calls it at the game's
// frame rate, the browser on each animation frame. It gives the engine the loop's pointer
// source for its lifetime.
class WindowLoop {
 public:
  WindowLoop(Engine& engine, GameWindow& window, const LoopOptions& options);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // Runs and draws one frame of `realDt` seconds. False when the run is over: its seconds are
  // up, the game is past its last scene, or the screenshot could not be written (error() says
  // why).
  bool frame(float realDt);
  const std::string& error() const { return error_; }

 private:
  Engine& engine_;
  GameWindow& window_;
  const LoopOptions& options_;
  float frameMs_ = 0;
  std::string error_;
};

// Runs frames (Engine::runFrame with the real frame time, at the game's target frame rate)
// and draws each one, until the window closes, `seconds` pass or the game is past its last scene. The engine
// must be real-time (headless false) and started. Returns false with a one-line error when the screenshot
// cannot be written.
bool runWindowLoop(Engine& engine, GameWindow& window, const LoopOptions& options, std::string& error);

// Draws the engine's current state once in an invisible window of `width` x `height` and
// writes it to `path` (for headless runs that want a picture). False with a one-line error
// (no display, no OpenGL 3.3, unwritable file).
bool writeScreenshot(Engine& engine, const std::string& path, int width, int height, std::string& error);

}  // namespace axle
