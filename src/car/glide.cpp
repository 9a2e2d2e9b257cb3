/*
 * Moves a transform's local position by a capped step and reports arrival by approximate
 * comparison.
 */
#include "car/glide.h"

#include "platform/transform.h"

namespace axle {

namespace {
constexpr float kGlideRate = 5.0f;
}  // namespace

bool glideToward(Transform& t, Vec3 target, float dt) {
  // With dt 0.02 the step is at most 0.1.
  t.setLocalPosition(approach(t.localPosition(), target, kGlideRate * dt));
  return approxEqual(t.localPosition(), target);
}

}  // namespace axle
