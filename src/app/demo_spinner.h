// Demo: a frame hook that turns its object and nudges it sideways by a seeded random amount,
// so a run's transforms depend on the seed and on nothing else.
#pragma once

#include "platform/fields.h"

namespace axle {

class DemoSpinner : public Component {
  AXLE_COMPONENT(DemoSpinner)
 public:
  float degreesPerSecond = 90.0f;
  float wobble = 0.5f;  // metres per second at most

  void describe(FieldVisitor& v) override;
  void frame() override;
};

}  // namespace axle
