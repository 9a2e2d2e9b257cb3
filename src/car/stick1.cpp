/*
 * Places a connector on `a` once a frame and eases its scale and angles toward `ahead` in the
 * physics step. lateFrame records the position and parent pose it needs, then calls place at once
 * or, while hidden, leaves that to catchUp. The two memos skip work whose inputs have not changed.
 */
#include "car/stick1.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
// At a step of 0.02 s this closes 0.4 of the remaining gap.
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
  if (placed_.unchanged({&a->transform(), t.parentTransform()}, t)) return;
  undoneAt_ = a->transform().position();
  const Transform* parent = t.parentTransform();
  undoneHasParent_ = parent != nullptr;
  if (parent) undoneParent_ = parent->pose();
  pending_ = true;
  if (hidden_(*this)) {
    if (!named_) rt().leftUndone(*this);
    named_ = true;
    placed_.wrote(t);  // what it will write depends only on these inputs
    return;
  }
  place();
}

void stick1::catchUp() {
  named_ = false;
  place();
}

void stick1::place() {
  if (!pending_) return;
  pending_ = false;
  Transform& t = transform();
  // Uses the recorded parent pose, since the parent may have moved before a late catch-up.
  t.setLocalPosition(undoneHasParent_ ? undoneParent_.localPoint(undoneAt_) : undoneAt_);
  placed_.wrote(t);
}

void stick1::physicsStep() {
  if (!ahead) return;
  const float dt = rt().fixedDeltaTime();
  Transform& t = transform();
  const Transform& lead = ahead->transform();
  if (eased_.unchanged({&lead}, t)) return;
  t.setLocalScale(lerp(t.localScale(), lead.localScale(), kScaleRate * dt));
  t.setLocalEulerAngles(lerp(t.localEulerAngles(), lead.localEulerAngles(), kTurnRate * dt));
  eased_.ran(t);
}

}  // namespace axle
