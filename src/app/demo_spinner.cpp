/*
 * Turns and nudges its object every frame, scaling both by the frame time: at 90 degrees per
 * second a 0.02 s frame turns it 1.8 degrees.
 */
#include "app/demo_spinner.h"

#include "platform/runtime.h"
#include "platform/transform.h"

namespace axle {

void DemoSpinner::describe(FieldVisitor& v) {
  v.field("degreesPerSecond", degreesPerSecond);
  v.field("wobble", wobble);
}

void DemoSpinner::frame() {
  const float dt = rt().deltaTime();
  Transform& t = transform();
  t.setLocalRotation(t.localRotation() * Quat::euler({0, degreesPerSecond * dt, 0}));
  t.translate({rt().randomRange(-wobble, wobble) * dt, 0, 0});
}

}  // namespace axle
