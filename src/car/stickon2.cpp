/*
 * Reports `a` and `b` to a field visitor and stretches between them in the late-frame hook; the
 * factor 14 also stands in the constructor, so change both together.
 */
#include "car/stickon2.h"

#include "car/connector_aim.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void stickon2::describe(FieldVisitor& v) {
  v.field("a", a);
  v.field("b", b);
}

void stickon2::lateFrame() { aimAndStretch(transform(), a, b, AimAxis::Forward, 14.0f); }

}  // namespace axle
