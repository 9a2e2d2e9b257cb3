/*
 * Computes the letterbox placement of the canvas and a start size for the window that fits the
 * screen.
 */
#include "render/canvas_layout.h"

#include <algorithm>

#include "platform/pointer.h"

namespace axle {

CanvasLayout CanvasLayout::fit(float windowWidth, float windowHeight) {
  CanvasLayout layout;
  // The default layout keeps scale at 1, so toCanvas does not divide by zero.
  if (windowWidth <= 0 || windowHeight <= 0) return layout;  // minimised: nothing is visible
  // The tighter axis wins: a 540 x 1200 window gives min(0.5, 0.625) = 0.5 and an origin of (0,
  // 120).
  layout.scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
  layout.origin = {(windowWidth - kCanvasWidth * layout.scale) * 0.5f,
                   (windowHeight - kCanvasHeight * layout.scale) * 0.5f};
  return layout;
}

Rect CanvasLayout::toWindow(const Rect& canvas) const {
  const Vec2 corner = toWindow(Vec2{canvas.x, canvas.y});
  return {corner.x, corner.y, canvas.width * scale, canvas.height * scale};
}

WindowSize fitWindowToArea(int width, int height, int areaWidth, int areaHeight) {
  const int usableHeight = areaHeight - kTitleBarAllowance;
  if (width <= 0 || height <= 0 || areaWidth <= 0 || usableHeight <= 0) return {width, height};
  // The 1.0 prevents growing. For 1080 x 1920 on a 1920 x 1080 area, 1020 / 1920 = 0.53125 gives
  // 573 x 1020.
  const double scale =
      std::min({1.0, static_cast<double>(areaWidth) / width, static_cast<double>(usableHeight) / height});
  return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

Rect CanvasLayout::canvasRect() const { return toWindow(Rect{0, 0, kCanvasWidth, kCanvasHeight}); }

}  // namespace axle
