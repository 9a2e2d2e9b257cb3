// A segment body that keeps to the car body's height and pops when gained (see
// SegmentFollower). Without a renderer of its own it rides 0.5 higher than its body.
#pragma once

#include "car/segment_follower.h"

namespace axle {

class follow1 : public SegmentFollower {
  AXLE_COMPONENT(follow1)
 public:
  void creation() override;

 protected:
  float heightOffset() const override;

 private:
  bool hasRenderer_ = false;
};

}  // namespace axle
