/*
 * Reports `a` and `b` to a field visitor and passes them to `aimAndStretch` in the late-frame
 * hook, with the same axis and factor as the constructor; change both places together.
 */
#include "car/stickon.h"

#include "car/connector_aim.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void stickon::describe(FieldVisitor& v) {
  v.field("a", a);
  v.field("b", b);
}

void stickon::lateFrame() { aimAndStretch(transform(), a, b, AimAxis::Up, 1.0f / 20.0f); }

}  // namespace axle
