// Small motion rules the cars share, as pure functions: the progress fill toward the finish and
// the ground alignment. Both guard against the degenerate inputs a badly built level or a car
// upside down produce, so no fill and no pose ever becomes NaN.
#pragma once

#include "platform/math.h"

namespace axle {

// The progress fill one step on: toward z / finishZ (clamped to [0, 1]) by at most maxDelta.
// When the ratio is not finite (a finish at z 0) the fill stays as it is.
float progressFill(float current, float z, float finishZ, float maxDelta);

// Shortest-arc rotation turning `from` onto `to` (any lengths but zero). Opposite vectors,
// where every half turn qualifies, give the half turn about x (about z when `from` lies on x).
Quat fromToRotation(Vec3 from, Vec3 to);

// The ground-alignment target: (q.x, rotation.y, 0, rotation.w) normalised. False when that
// is (near) zero, which happens with the car flipped over flat ground: then no target exists.
bool groundAlignmentTarget(Quat q, Quat rotation, Quat& target);

// Distance of the two rotations' Euler angles, each a vector of degrees in [0, 360). It keeps
// the angles it last worked out for each side: a car's rotation and the ground under it often
// stay the same from one physics step to the next (always, once the car rests).
class EulerDistance {
 public:
  float operator()(Quat a, Quat b) { return distance(a_.angles(a), b_.angles(b)); }

 private:
  struct Last {
    Vec3 angles(Quat q);
    Quat q{};
    Vec3 eulerAngles{};
    bool known = false;
  };
  Last a_, b_;
};

}  // namespace axle
