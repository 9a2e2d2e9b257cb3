/*
 * Queues the leader's world position each physics step and, once four samples are held, eases this
 * object's x toward the oldest and drops it, leaving three.
 */
#include "car/follow.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr std::size_t kDelaySamples = 4;  // the oldest of four is three steps behind
constexpr float kRate = 20.0f;
}  // namespace

follow::follow() { storedPositions.reserve(kDelaySamples); }

void follow::describe(FieldVisitor& v) { v.field("wheelfol", wheelfol); }

void follow::physicsStep() {
  if (!wheelfol) return;
  const Vec3 p = wheelfol->transform().position();
  if (storedPositions.empty()) {
    storedPositions.push_back(p);
    return;
  }
  if (!approxEqual(p, storedPositions.back())) storedPositions.push_back(p);
  if (storedPositions.size() < kDelaySamples) return;
  Transform& t = transform();
  const Vec3 own = t.position();
  // The goal takes its y and z from this object, so only x changes. With a 0.02 s step the factor
  // is 0.4, closing 40% of the gap.
  t.setPosition(lerp(own, Vec3{storedPositions.front().x, own.y, own.z}, kRate * rt().fixedDeltaTime()));
  storedPositions.erase(storedPositions.begin());
}

}  // namespace axle
