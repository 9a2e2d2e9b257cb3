/*
 * Pure functions on scalars, vectors, colours and quaternions, with no state kept between calls.
 * Rotations are composed from axis-angle quaternions, and are read back, or built from a
 * direction, through rotation-matrix entries. rotateTowards measures the gap with angle and passes
 * a fraction of it to slerp.
 */
#include "platform/math.h"

#include <algorithm>
#include <limits>

namespace axle {

float approach(float current, float target, float maxDelta) {
  const float d = target - current;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0 ? maxDelta : -maxDelta);
}

Vec3 approach(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist2 = lengthSquared(d);
  // Zero distance returns before the division by its root; the sign test is needed because
  // squaring would turn a negative maxDelta into a reach.
  if (dist2 == 0.0f || (maxDelta >= 0 && dist2 <= maxDelta * maxDelta)) return target;
  return current + d * (maxDelta / std::sqrt(dist2));
}

int saturatingAdd(int a, std::int64_t b) {
  // The sum is taken in 64 bits and then clamped: 2147483000 + 1000 gives 2147483647.
  constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // b beyond twice the range cannot come from an int count times a small factor; clamp it first.
  return static_cast<int>(std::clamp(std::int64_t{a} + std::clamp(b, 2 * lo, 2 * hi), lo, hi));
}
Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

float wrapDegrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
  return r >= 360.0f ? 0.0f : r;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  const Vec3 n = normalized(axis);
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
  // Decompose R = Ry * Rx * Rz from the rotation matrix of the unit quaternion.
  const Quat q = normalized(*this);
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  // Rounding can push the sine just past 1, where asin would give NaN.
  const float sx = clamp(-m12, -1.0f, 1.0f);
  const float ax = std::asin(sx);
  float ay, az;
  // All four entries read here carry a factor cos(x), so near 90 degrees of pitch they vanish and
  // atan2 would return noise.
  if (std::fabs(sx) < 0.99999f) {
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put the whole yaw into Y and none into Z.
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    // With x at 90, only y - z can be recovered: (90, 30, 10) reads back as (90, 20, 0).
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  return {wrapDegrees(ax * kRad2Deg), wrapDegrees(ay * kRad2Deg), wrapDegrees(az * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = normalized(forward);
  if (lengthSquared(f) == 0) return identity();
  Vec3 r = normalized(cross(up, f));
  // An up parallel to f gives no cross product, so world forward stands in, then right if f lies
  // along that too.
  if (lengthSquared(r) == 0) r = normalized(cross(Vec3::forward(), f));
  if (lengthSquared(r) == 0) r = Vec3::right();
  const Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a component that is large in its case, keeping s away from
  // zero. Facing (0, 0, -1) has trace -1 and m11 largest, so s = 4 and q = (0, 1, 0, 0).
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return normalized(q);
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value.
  const float d = std::min(std::fabs(dot(normalized(a), normalized(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal inputs would divide by a vanishing sine below, so they are blended linearly and
  // renormalized.
  if (d > 0.9995f) {
    return normalized(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return normalized({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat rotateTowards(Quat current, Quat target, float maxDegrees) {
  const float a = angle(current, target);
  // Testing for zero separately protects the division when maxDegrees is negative; slerp then
  // clamps the fraction to 0.
  if (a == 0.0f || a <= maxDegrees) return target;
  return slerp(current, target, maxDegrees / a);
}

}  // namespace axle
