/*
 * Glides the piece by a fixed distance along local z, picked by its type flags, with both
 * directions sharing `glideBy` and its reference depth.
 */
#include "car/rearback1.h"

#include "car/glide.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace axle {

void rearback1::describe(FieldVisitor& v) {
  v.field("getback", getback);
  v.field("getforward", getforward);
  v.field("zp", zp);
  v.field("hammer", hammer);
  v.field("limo", limo);
}

void rearback1::creation() {
  if (hammer) {
    back = 1.15f;
  } else if (limo) {
    back = 0.95f;
  }
}

void rearback1::frame() {
  const float dt = rt().deltaTime();
  if (getback && glideBy(-back, dt)) getback = onez = false;
  if (getforward && glideBy(back, dt)) getforward = onez = false;
}

bool rearback1::glideBy(float offset, float dt) {
  Transform& t = transform();
  // Taken once per glide; read anew each frame, the target would move away with the piece. A
  // hammer piece at z 2 going back aims for 0.85.
  if (!onez) {
    zp = t.localPosition().z;
    onez = true;
  }
  Vec3 target = t.localPosition();
  target.z = zp + offset;
  return glideToward(t, target, dt);
}

}  // namespace axle
