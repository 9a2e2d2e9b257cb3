// Base of the UI components: a rectangle on the 1080 x 1920 reference canvas (origin top
// left, y down). The rectangle is placed inside the nearest ancestor's UI rectangle, or the
// canvas: `anchor` picks a point of that parent rectangle (0..1 on each axis), `offset`
// moves from it in canvas pixels, and `size` is the width and height; the rectangle is
// centred on the resulting point.
#pragma once

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace axle {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class UiElement : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{};
  Vec2 size{200, 100};

  // The rectangle on the reference canvas.
  Rect canvasRect() const;

 protected:
  void describeRect(FieldVisitor& v) {
    v.field("anchor", anchor);
    v.field("offset", offset);
    v.field("size", size);
  }
};

}  // namespace axle
