// A colour-change prop that carries its settings (a wheel and a range) but does nothing with
// them yet.
#pragma once

#include "platform/component.h"

namespace axle {

class SceneObject;

class colorchange : public Component {
  AXLE_COMPONENT(colorchange)
 private:
  SceneObject* wheel = nullptr;

 public:
  double from = 0;
  double to = 1;

 private:
  double percent = 0;
  float yVelocity = 0;

 public:
  void describe(FieldVisitor& v) override;
};

}  // namespace axle
