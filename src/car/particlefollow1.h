// Keeps 1.25 units to the left of `w` in world x every frame (an effect riding beside a piece).
#pragma once

#include "car/copy_x.h"

namespace axle {

class particlefollow1 : public SideFollower {
  AXLE_COMPONENT(particlefollow1)
 public:
  particlefollow1() : SideFollower(-1.25f) {}
};

}  // namespace axle
