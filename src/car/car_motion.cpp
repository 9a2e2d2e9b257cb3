/*
 * Works out the car's progress ratio and two rotations, treating inputs that have no usable answer
 * separately.
 */
#include "car/car_motion.h"

#include <cmath>

namespace axle {

float progressTarget(float z, float zf) {
  const float ratio = z / zf;
  // A zf of 0 gives infinity or NaN, which must not reach the clamp; 50 of 200 gives 0.25.
  if (!std::isfinite(ratio)) return kNoProgressTarget;
  return clamp01(ratio);
}

Quat upToNormal(Vec3 normal) {
  const Vec3 n = normalized(normal);
  const float d = dot(Vec3::up(), n);
  // For a normal pointing straight down the cross product vanishes and 1 + d nears 0, leaving
  // nothing to normalise.
  if (d < -1.0f + 1e-6f) return Quat::angleAxis(180.0f, Vec3::right());
  // Half-way quaternion: (up x n, 1 + up . n), normalised.
  const Vec3 axis = cross(Vec3::up(), n);
  return normalized(Quat{axis.x, axis.y, axis.z, 1.0f + d});
}

bool alignmentTarget(Quat q, Quat carRotation, Quat& out) {
  const Quat r{q.x, carRotation.y, 0.0f, carRotation.w};
  const float lengthSq = dot(r, r);
  // `out` stays untouched when r is too short to normalise.
  if (!std::isfinite(lengthSq) || lengthSq < 1e-12f) return false;
  out = normalized(r);
  return true;
}

}  // namespace axle
