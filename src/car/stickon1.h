// A connector, late in each frame: a bar lying from `a`, its forward axis aimed at `b`, ten times the
// distance long in local scale (its mesh is 0.1 units long).
#pragma once

#include "car/connector_aim.h"

namespace axle {

class stickon1 : public StretchConnector {
  AXLE_COMPONENT(stickon1)
 public:
  stickon1() : StretchConnector(AimAxis::Forward, 10.0f) {}
};

}  // namespace axle
