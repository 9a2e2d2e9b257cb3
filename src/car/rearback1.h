// A rear piece moved only by its scene flags: it glides back or forward by `back` along local
// z from the depth it had when the glide began.
#pragma once

#include "platform/component.h"

namespace axle {

class rearback1 : public Component {
  AXLE_COMPONENT(rearback1)
 public:
  bool getback = false;
  bool getforward = false;

 private:
  bool onez = false;  // the running glide has taken its reference depth

 public:
  float zp = 0;  // reference depth (local z) of the running glide
  bool hammer = false;
  bool limo = false;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  // One frame toward `zp` + `offset`; true on arrival.
  bool glideBy(float offset, float dt);

  float back = 1.3f;
};

}  // namespace axle
