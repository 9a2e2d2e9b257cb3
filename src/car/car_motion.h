// Small pure helpers shared by both cars' per-frame and per-step motion: the progress bar's
// target and the ground-alignment target. Each guards the arithmetic a badly built level or a
// flipped car would break (division by a zero finish z, a zero or undefined rotation), so no
// fill amount and no pose ever becomes NaN.
#pragma once

#include "platform/math.h"

namespace axle {

// Returned by progressTarget when z / zf is not a finite number.
inline constexpr float kNoProgressTarget = -1.0f;

// The progress fill's target for a car at world z `z` and a finish at world z `zf`: z / zf
// clamped to [0, 1]. A finish at z 0 gives an infinite or NaN ratio: then kNoProgressTarget
// (negative), and the caller keeps the fill it has.
float progressTarget(float z, float zf);

// The shortest-arc rotation that turns world up (0, 1, 0) onto `normal` (any length but zero).
// For a normal pointing straight down the arc is undefined; that case turns 180 degrees about x.
Quat upToNormal(Vec3 normal);

// The ground-alignment goal for a car of rotation `carRotation` over ground whose alignment is
// `q`: the quaternion (q.x, carRotation.y, 0, carRotation.w), normalised into `out`. Returns
// false, leaving `out` alone, when that quaternion is (nearly) zero or not finite; the car then
// keeps its rotation.
bool alignmentTarget(Quat q, Quat carRotation, Quat& out);

}  // namespace axle
