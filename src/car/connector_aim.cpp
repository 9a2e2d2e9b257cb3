#include "car/connector_aim.h"

#include "platform/fields.h"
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

void aimAndStretch(Transform& self, const SceneObject* a, const SceneObject* b, AimAxis axis,
                   float perMetre) {
  if (!a || !b) return;
  const Vec3 from = a->transform().position();
  const Vec3 span = b->transform().position() - from;
  self.setPosition(from);
  if (!approxEqual(span, Vec3::zero())) {
    const Vec3 dir = normalized(span);
    // lookRotation falls back to another reference axis when `dir` is straight up or down.
    self.setRotation(axis == AimAxis::Up ? fromToRotation(Vec3::up(), dir) : Quat::lookRotation(dir));
  }
  Vec3 s = self.localScale();
  (axis == AimAxis::Up ? s.y : s.z) = length(span) * perMetre;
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
  aimAndStretch(self, a, b, axis_, perMetre_);
  memo_.wrote(self);
}

}  // namespace axle
