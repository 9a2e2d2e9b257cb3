// The finger (or mouse), sampled once per frame. Positions are on the 1080 x 1920 portrait
// reference canvas, origin at the top left, y growing downwards, whatever the window size.
#pragma once

#include "platform/math.h"

namespace axle {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct Pointer {
  bool pressed = false;   // went down this frame
  bool held = false;      // is down
  bool released = false;  // went up this frame
  Vec2 position{};        // reference-canvas position
};

}  // namespace axle
