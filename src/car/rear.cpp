/*
 * Holds two local goals for the piece, set up once in creation, and moves it a little toward one
 * of them each frame while a command flag is up.
 */
#include "car/rear.h"

#include "car/glide.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr float kTurnRate = 20.0f;
}  // namespace

void rear::describe(FieldVisitor& v) {
  v.field("body", body);
  v.field("checky", checky);
  v.field("unchecky", unchecky);
  v.field("hammer", hammer);
  v.field("limo", limo);
  v.field("police", police);
  v.field("sport", sport);
}

void rear::creation() {
  if (body) object().setParent(body, true);
  // Read after the parent change, so with a `body` the return place is local to it.
  v31 = transform().localPosition();
  if (hammer) {
    v3 = {0, -0.25f, -1.2f};
  } else if (limo) {
    v3 = {0, -0.5f, -2.1f};
  } else if (police) {
    v3 = {-1.1f, -0.1f, -1.7f};
  } else if (sport) {
    v3 = {0, 0.1f, -1.8f};
  }
}

void rear::frame() {
  const float dt = rt().deltaTime();
  if (checky && !oneuncheck) {
    onecheck = true;
    if (glide(v3, dt)) checky = onecheck = false;
  }
  // If both commands are up at rest, the glide to `v3` goes first; its arrival clears `onecheck`,
  // so this one starts in the same frame.
  if (unchecky && !onecheck) {
    oneuncheck = true;
    if (glide(v31, dt)) unchecky = oneuncheck = false;
  }
}

bool rear::glide(Vec3 target, float dt) {
  Transform& t = transform();
  const bool arrived = glideToward(t, target, dt);
  t.setLocalRotation(slerp(t.localRotation(), Quat::identity(), kTurnRate * dt));
  return arrived;
}

}  // namespace axle
