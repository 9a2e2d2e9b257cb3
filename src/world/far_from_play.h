// Whether a point on the track is out of the play: nothing can see it and nothing can touch it.
// The track runs along +z and the main camera looks down it, so a point is out of the play when
// it lies behind the main camera and behind every rigid body by more than a margin, or farther
// ahead than the camera draws and than any rigid body by the same margin. Props out of the play
// may leave their work until they are back in it, as long as what they show then is the same.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace axle {

class Runtime;
class RigidBody;

class FarFromPlay {
 public:
  bool operator()(Runtime& rt, Vec3 point);

 private:
  void measure(Runtime& rt);

  std::int64_t frame_ = -1;
  std::uint64_t version_ = ~std::uint64_t{0};
  std::vector<RigidBody*> bodies_;
  bool known_ = false;  // a main camera is there
  float behind_ = 0, ahead_ = 0;
};

}  // namespace axle
