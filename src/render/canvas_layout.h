// Where the 1080 x 1920 reference canvas sits in a window: scaled to fit whole, centred, with
// bars on the long sides (letterboxed). Pointer positions map back through the same numbers,
// so a tap lands on the canvas point drawn under it whatever the window size.
#pragma once

#include "platform/math.h"
#include "platform/ui_element.h"

namespace axle {

struct CanvasLayout {
  // Window pixels per canvas pixel, and the canvas' top-left corner in the window.
  float scale = 1;
  Vec2 origin{};

  // Fits the canvas into a window of this size (in the units the positions come in).
  static CanvasLayout fit(float windowWidth, float windowHeight);

  Vec2 toCanvas(Vec2 window) const { return (window - origin) * (1.0f / scale); }
  Vec2 toWindow(Vec2 canvas) const { return origin + canvas * scale; }
  Rect toWindow(const Rect& canvas) const;
  // The canvas' own rectangle in the window.
  Rect canvasRect() const;
};

// A window of `width` x `height` screen units shrunk, keeping its shape, to fit a screen's
// work area of `areaWidth` x `areaHeight` with room left for the title bar; never grown. An
// unknown (empty) work area leaves the size as it is.
struct WindowSize {
  int width = 0;
  int height = 0;
};
inline constexpr int kTitleBarAllowance = 60;
WindowSize fitWindowToArea(int width, int height, int areaWidth, int areaHeight);

}  // namespace axle
