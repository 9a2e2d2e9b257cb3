// Keeps 1.25 units to the right of `w` in world x every frame (an effect riding beside a piece).
#pragma once

#include "platform/component.h"

namespace axle {

class particlefollow : public Component {
  AXLE_COMPONENT(particlefollow)
 public:
  void describe(FieldVisitor& v) override;
  void frame() override;

 private:
  SceneObject* w = nullptr;
};

}  // namespace axle
