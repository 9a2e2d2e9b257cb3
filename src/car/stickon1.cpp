/*
 * Reports `a` and `b` to a field visitor and stretches between them in the late-frame hook; the
 * axis and factor there repeat the constructor's, so change them together.
 */
#include "car/stickon1.h"

#include "car/connector_aim.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void stickon1::describe(FieldVisitor& v) {
  v.field("a", a);
  v.field("b", b);
}

void stickon1::lateFrame() { aimAndStretch(transform(), a, b, AimAxis::Forward, 10.0f); }

}  // namespace axle
