// A segment body that keeps exactly to the car body's height and pops when gained (see
// SegmentFollower).
#pragma once

#include "car/segment_follower.h"

namespace axle {

class follow2 : public SegmentFollower {
  AXLE_COMPONENT(follow2)
 protected:
  float heightOffset() const override { return 0.0f; }
};

}  // namespace axle
