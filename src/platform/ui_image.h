// A coloured UI image; a filled image shows the fraction `fill` of itself, left to right.
#pragma once

#include <string>

#include "platform/ui_element.h"

namespace axle {

class UiImage : public UiElement {
  AXLE_COMPONENT(UiImage)
 public:
  Color color{};
  float fill = 1.0f;
  bool filled = false;
  std::string sprite;  // name of the picture, for the window

  void describe(FieldVisitor& v) override {
    describeRect(v);
    v.field("color", color);
    v.field("fill", fill);
    v.field("filled", filled);
    v.field("sprite", sprite);
  }
};

}  // namespace axle
