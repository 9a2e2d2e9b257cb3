// A perspective camera; the main camera is the enabled one on an active object tagged
// "MainCamera".
#pragma once

#include "platform/component.h"
#include "platform/fields.h"

namespace axle {

class Camera : public Component {
  AXLE_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  void describe(FieldVisitor& v) override {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClip", nearClip);
    v.field("farClip", farClip);
  }
};

}  // namespace axle
