// Keeps 1.25 units to the right of `w` in world x every frame (an effect riding beside a piece).
#pragma once

#include "car/copy_x.h"

namespace axle {

class particlefollow : public SideFollower {
  AXLE_COMPONENT(particlefollow)
 public:
  particlefollow() : SideFollower(1.25f) {}
};

}  // namespace axle
