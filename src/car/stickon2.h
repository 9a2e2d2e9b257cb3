// A connector, late in each frame: a bar lying from `a`, its forward axis aimed at `b`, fourteen times the
// distance long in local scale (its mesh is 1/14 units long).
#pragma once

#include "platform/component.h"

namespace axle {

class stickon2 : public Component {
  AXLE_COMPONENT(stickon2)
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;

 private:
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

}  // namespace axle
