// Demo: a delayed call that activates an object that was inactive in the file (its
// components then get their loaded and creation hooks).
#pragma once

#include "platform/fields.h"

namespace axle {

class DemoDelayedShow : public Component {
  AXLE_COMPONENT(DemoDelayedShow)
 public:
  SceneObject* target = nullptr;
  float delay = 0.5f;
  float shownAt = -1;  // engine time of the activation, -1 before it

  void describe(FieldVisitor& v) override;
  void creation() override;
  void show();
};

}  // namespace axle
