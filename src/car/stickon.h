// A connector, late in each frame: a bar standing on `a`, its up axis aimed at `b`, 1/20 of the distance tall
// in local scale (its mesh is 20 units long).
#pragma once

#include "car/connector_aim.h"

namespace axle {

class stickon : public StretchConnector {
  AXLE_COMPONENT(stickon)
 public:
  stickon() : StretchConnector(AimAxis::Up, 1.0f / 20.0f) {}
};

}  // namespace axle
