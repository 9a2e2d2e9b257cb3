/*
 * Follows one object in place and another in scale and angles, and skips the work through a pose
 * memo while nothing involved has changed.
 */
#include "car/stick1.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr float kScaleRate = 20.0f;
constexpr float kTurnRate = 59.0f;
}  // namespace

void stick1::describe(FieldVisitor& v) {
  v.field("a", a);
  v.field("ahead", ahead);
}

void stick1::lateFrame() {
  if (!a) return;
  Transform& t = transform();
  // The parent counts as well, because its movement would carry this object off `a`.
  if (placed_.unchanged({&a->transform(), t.parentTransform()}, t)) return;
  t.setPosition(a->transform().position());
  placed_.wrote(t);
}

void stick1::physicsStep() {
  if (!ahead) return;
  const float dt = rt().fixedDeltaTime();
  Transform& t = transform();
  const Transform& lead = ahead->transform();
  if (eased_.unchanged({&lead}, t)) return;
  // At a 0.02 s step this closes 40% of the gap in scale.
  t.setLocalScale(lerp(t.localScale(), lead.localScale(), kScaleRate * dt));
  t.setLocalEulerAngles(lerp(t.localEulerAngles(), lead.localEulerAngles(), kTurnRate * dt));
  eased_.ran(t);
}

}  // namespace axle
