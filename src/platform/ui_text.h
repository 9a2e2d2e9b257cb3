// A line of UI text.
#pragma once

#include <string>

#include "platform/ui_element.h"

namespace axle {

class UiText : public UiElement {
  AXLE_COMPONENT(UiText)
 public:
  std::string text;
  Color color{};
  float fontSize = 64.0f;  // canvas pixels

  void describe(FieldVisitor& v) override {
    describeRect(v);
    v.field("text", text);
    v.field("color", color);
    v.field("fontSize", fontSize);
  }
};

}  // namespace axle
