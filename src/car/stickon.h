// A connector, late in each frame: a bar standing on `a`, its up axis aimed at `b`, 1/20 of the distance tall
// in local scale (its mesh is 20 units long).
#pragma once

#include "platform/component.h"

namespace axle {

class stickon : public Component {
  AXLE_COMPONENT(stickon)
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;

 private:
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
};

}  // namespace axle
