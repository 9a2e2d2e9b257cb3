/*
 * Computes a spark's place, size and alpha from its index and age alone, using a hash in place of
 * a random generator.
 */
#include "render/particle_burst.h"

#include <cstdint>

namespace axle {

namespace {

constexpr float kGravity = 6.0f;
constexpr float kStartSize = 0.3f;

}  // namespace

float unitHash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  // The top 24 bits fit a float exactly, so the result cannot round up to 1.
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

Spark sparkAt(int index, float sinceEmitted) {
  // Three seeds per spark, so neighbours share none: spark 1 uses 3, 4 and 5.
  const auto seed = static_cast<std::uint32_t>(index) * 3u;
  const float heading = unitHash(seed) * 2 * kPi;
  const float spread = 0.3f + 0.7f * unitHash(seed + 1);  // sideways share of the throw
  const float speed = 2.0f + 2.0f * unitHash(seed + 2);
  const Vec3 velocity{std::cos(heading) * spread * speed, speed, std::sin(heading) * spread * speed};
  const float t = sinceEmitted;
  const float life = clamp01(t / kSparkLife);
  return {velocity * t + Vec3{0, -0.5f * kGravity * t * t, 0}, kStartSize * (1 - life), 1 - life};
}

}  // namespace axle
