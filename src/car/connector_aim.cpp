#include "car/connector_aim.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {

// The shortest turn taking the unit vector `from` onto the unit vector `to`.
Quat fromToRotation(Vec3 from, Vec3 to) {
  const float d = dot(from, to);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis square to `from`.
    Vec3 axis = cross(Vec3::right(), from);
    if (lengthSquared(axis) < 1e-6f) axis = cross(Vec3::forward(), from);
    return Quat::angleAxis(180.0f, axis);
  }
  const Vec3 c = cross(from, to);
  return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}

}  // namespace

AimInputs AimInputs::take(const Transform& self, const SceneObject& a, const SceneObject& b) {
  AimInputs in;
  in.from = a.transform().position();
  in.span = b.transform().position() - in.from;
  if (const Transform* p = self.parentTransform()) {
    in.hasParent = true;
    in.parent = p->pose();
  }
  return in;
}

void aimAndStretch(Transform& self, const AimInputs& in, AimAxis axis, float perMetre) {
  self.setLocalPosition(in.hasParent ? in.parent.localPoint(in.from) : in.from);
  const float distance = length(in.span);
  if (!approxEqual(in.span, Vec3::zero())) {
    const Vec3 dir = normalized(in.span, distance);
    // lookRotation falls back to another reference axis when `dir` is straight up or down.
    const Quat aim = axis == AimAxis::Up ? fromToRotation(Vec3::up(), dir) : Quat::lookRotation(dir);
    self.setLocalRotation(in.hasParent ? in.parent.localRotation(aim) : aim);
  }
  Vec3 s = self.localScale();
  (axis == AimAxis::Up ? s.y : s.z) = distance * perMetre;
  self.setLocalScale(s);
}

void StretchConnector::describe(FieldVisitor& v) {
  v.field("a", a);
  v.field("b", b);
}

void StretchConnector::lateFrame() {
  if (!a || !b) return;
  Transform& self = transform();
  if (memo_.unchanged({&a->transform(), &b->transform(), self.parentTransform()}, self)) return;
  const AimInputs in = AimInputs::take(self, *a, *b);
  if (hidden_(*this)) {
    undone_ = in;
    pending_ = true;
    if (!named_) rt().leftUndone(*this);
    named_ = true;
    memo_.wrote(self);  // what it will write depends only on these inputs
    return;
  }
  pending_ = false;
  aimAndStretch(self, in, axis_, perMetre_);
  memo_.wrote(self);
}

void StretchConnector::catchUp() {
  named_ = false;
  if (!pending_) return;
  pending_ = false;
  aimAndStretch(transform(), undone_, axis_, perMetre_);
  memo_.wrote(transform());
}

}  // namespace axle
