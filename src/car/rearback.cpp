/*
 * Works out two local positions from the type flags at creation, then each frame glides the part
 * toward the one the raised command asks for.
 */
#include "car/rearback.h"

#include "car/glide.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace axle {

void rearback::describe(FieldVisitor& v) {
  v.field("getback", getback);
  v.field("getforward", getforward);
  v.field("zp", zp);
  v.field("i", i);
  v.field("hammer", hammer);
  v.field("limo", limo);
  v.field("sport", sport);
}

void rearback::creation() {
  const Vec3 p = transform().localPosition();
  float lift = 1.15f;
  back = 0.2f;
  if (hammer) {
    back = 1.15f;
    lift = 0;
  } else if (limo) {
    back = 0.95f;
    lift = 0;
  } else if (sport) {
    back = 0.7f;
    lift = 0.45f;
  }
  // A limo part built at (0, 1, -2) gets `v3` = (0, 1, -1.05).
  v3 = {p.x, p.y + lift, p.z + back};
  v31 = p;
}

void rearback::frame() {
  const float dt = rt().deltaTime();
  if (getback && !onefront) {
    oneback = true;
    if (glideToward(transform(), v3, dt)) getback = oneback = false;
  }
  if (getforward && !oneback) {
    onefront = true;
    if (glideToward(transform(), i == 1 ? v31 : v3, dt)) {
      getforward = false;
      // Reset only on arrival: the target is chosen anew each frame, so clearing `i` earlier would
      // turn the glide toward `v3`.
      i = 0;
      onefront = false;
    }
  }
}

}  // namespace axle
