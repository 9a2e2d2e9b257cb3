#include "shared/car_motion.h"

#include <cmath>
#include <cstring>

namespace axle {

float progressFill(float current, float z, float finishZ, float maxDelta) {
  const float ratio = z / finishZ;
  if (!std::isfinite(ratio)) return current;
  return approach(current, clamp01(ratio), maxDelta);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = normalized(from);
  const Vec3 b = normalized(to);
  const float d = dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Any axis at right angles to `from` makes a half turn; take x unless `from` lies on it.
    const Vec3 axis = std::fabs(a.x) > 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 perpendicular = normalized(axis - a * dot(axis, a));
    return {perpendicular.x, perpendicular.y, perpendicular.z, 0};
  }
  const Vec3 c = cross(a, b);
  return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}

bool groundAlignmentTarget(Quat q, Quat rotation, Quat& target) {
  const Quat r{q.x, rotation.y, 0, rotation.w};
  const float lengthSq = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
  if (!(lengthSq >= 1e-12f)) return false;
  const float s = 1.0f / std::sqrt(lengthSq);
  target = {r.x * s, r.y * s, r.z * s, r.w * s};
  return true;
}

Vec3 EulerDistance::Last::angles(Quat rotation) {
  // Bit for bit: the same rotation gives the same angles.
  if (!known || std::memcmp(&rotation, &q, sizeof(Quat)) != 0) {
    q = rotation;
    eulerAngles = rotation.eulerAngles();
    known = true;
  }
  return eulerAngles;
}

}  // namespace axle
