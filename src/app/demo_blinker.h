// Demo: a timed routine that flips its target's active flag every `interval` seconds.
#pragma once

#include "platform/fields.h"

namespace axle {

class DemoBlinker : public Component {
  AXLE_COMPONENT(DemoBlinker)
 public:
  SceneObject* target = nullptr;
  float interval = 0.25f;
  int blinks = 0;  // flips so far, for dumps

  void describe(FieldVisitor& v) override;
  void creation() override;

 private:
  Routine blink();
};

}  // namespace axle
