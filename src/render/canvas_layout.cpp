#include "render/canvas_layout.h"

#include <algorithm>

#include "platform/pointer.h"

namespace axle {

CanvasLayout CanvasLayout::fit(float windowWidth, float windowHeight) {
  CanvasLayout layout;
  if (windowWidth <= 0 || windowHeight <= 0) return layout;  // minimised: nothing is visible
  layout.scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
  layout.origin = {(windowWidth - kCanvasWidth * layout.scale) * 0.5f,
                   (windowHeight - kCanvasHeight * layout.scale) * 0.5f};
  return layout;
}

Rect CanvasLayout::toWindow(const Rect& canvas) const {
  const Vec2 corner = toWindow(Vec2{canvas.x, canvas.y});
  return {corner.x, corner.y, canvas.width * scale, canvas.height * scale};
}

Rect CanvasLayout::canvasRect() const { return toWindow(Rect{0, 0, kCanvasWidth, kCanvasHeight}); }

}  // namespace axle
