// A connector, late in each frame: a bar lying from `a`, its forward axis aimed at `b`, fourteen times the
// distance long in local scale (its mesh is 1/14 units long).
#pragma once

#include "car/connector_aim.h"

namespace axle {

class stickon2 : public StretchConnector {
  AXLE_COMPONENT(stickon2)
 public:
  stickon2() : StretchConnector(AimAxis::Forward, 14.0f) {}
};

}  // namespace axle
