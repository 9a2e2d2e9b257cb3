// The F3 overlay: frames per second (smoothed), the last frame's work in milliseconds (game
// frame plus drawing), the physics steps' share of it (Engine::lastPhysicsMs) and the active
// scene's build index, in the window's top-left corner.
#pragma once

#include <cstddef>

struct ImDrawList;
struct ImFont;

namespace axle {

class DebugOverlay {
 public:
  void toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  // One frame's figures: real seconds since the previous frame, and the work done in it.
  void record(float realDt, float frameMs, float physicsMs);
  float framesPerSecond() const { return fps_; }
  // "60.0 fps  frame 3.25 ms  physics 0.40 ms  scene 3"
  void format(char* out, std::size_t size, int sceneIndex) const;
  void draw(ImDrawList& list, ImFont* font, int sceneIndex) const;

 private:
  bool shown_ = false;
  float fps_ = 0;
  float frameMs_ = 0;
  float physicsMs_ = 0;
};

}  // namespace axle
