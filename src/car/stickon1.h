// A connector, late in each frame: a bar lying from `a`, its forward axis aimed at `b`, ten times the
// distance long in local scale (its mesh is 0.1 units long).
#pragma once

#include "platform/component.h"

namespace axle {

class stickon1 : public Component {
  AXLE_COMPONENT(stickon1)
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;

 private:
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

}  // namespace axle
