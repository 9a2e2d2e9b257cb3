// A UI slider showing `value` between `minValue` and `maxValue` (display only).
#pragma once

#include "platform/ui_element.h"

namespace axle {

class UiSlider : public UiElement {
  AXLE_COMPONENT(UiSlider)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  Color color{0.2f, 0.8f, 0.2f, 1};

  // Position of the value within the range, 0..1.
  float normalizedValue() const {
    return maxValue == minValue ? 0.0f : clamp01((value - minValue) / (maxValue - minValue));
  }

  void describe(FieldVisitor& v) override {
    describeRect(v);
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    v.field("value", value);
    v.field("color", color);
  }
};

}  // namespace axle
