// The first level's tutorial hint: the first press of the finger (or the left mouse button)
// hides the hint's object, and with it this component.
#pragma once

#include "platform/component.h"

namespace axle {

class tutoff : public Component {
  AXLE_COMPONENT(tutoff)
 public:
  bool one = false;

  void describe(FieldVisitor& v) override;
  void frame() override;
};

}  // namespace axle
