/*
 * Hides and disables the mine at creation, then waits in frame for a request. drop looks for
 * ground first and returns before changing anything on a miss, so a failed attempt leaves the mine
 * as it was and `mineon` can be set again.
 */
#include "world/mine.h"

#include "platform/box_collider.h"
#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr Vec3 kRayStart{0, -1, 0};  // below the mine, so the ray misses the mine itself
constexpr float kReach = 30.0f;
constexpr Vec3 kRestHeight{0, 0.8f, 0};
}  // namespace

void mine::describe(FieldVisitor& v) {
  v.field("mineon", mineon);
  v.field("expose", expose);
}

void mine::creation() {
  object().getComponentsInChildren(colliders_, true);
  object().getComponentsInChildren(renderers_, true);
  arm(false);
}

void mine::frame() {
  if (!mineon) return;
  drop();
  mineon = false;  // one attempt per request, hit or miss
}

void mine::drop() {
  RaycastHit hit;
  // The ray starts 1 below the mine and reaches 30 further, so ground up to 31 below is found.
  if (!rt().raycast(transform().position() + kRayStart, Vec3{0, -1, 0}, kReach, hit)) return;
  transform().setPosition(hit.point + kRestHeight);
  if (!one) {
    if (expose) {
      expose->object().transform().setPosition(transform().position());
      expose->play();
    }
    one = true;
  }
  object().setParent(nullptr);
  arm(true);
}

void mine::arm(bool on) {
  for (BoxCollider* c : colliders_) c->setEnabled(on);
  for (MeshRenderer* r : renderers_) r->setEnabled(on);
}

}  // namespace axle
