/*
 * Records child 1's resting scale and peak at creation, then, once `goscale` is set, steps the
 * scale up to the peak and back to rest.
 */
#include "car/scaler.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr float kPeak = 1.25f;
constexpr float kRate = 0.8f;  // scale units per second
}  // namespace

void scaler::describe(FieldVisitor& v) { v.field("goscale", goscale); }

void scaler::creation() {
  // Index 1 is the second child, so at least two are needed.
  pop_ = object().childCount() > 1 ? object().child(1) : nullptr;
  if (!pop_) return;
  scalef = pop_->transform().localScale();
  scalef1 = scalef * kPeak;
}

void scaler::frame() {
  if (!goscale || !pop_) return;
  Transform& t = pop_->transform();
  const float step = kRate * rt().deltaTime();
  if (!one) {
    pop_->setActive(true);
    t.setLocalScale(approach(t.localScale(), scalef1, step));
    if (!approxEqual(t.localScale(), scalef1)) return;
    // No return follows, so shrinking starts in the same frame that reaches the peak.
    one = true;
  }
  t.setLocalScale(approach(t.localScale(), scalef, step));
}

}  // namespace axle
