#include "world/far_from_play.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/rigid_body.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

namespace {
// Farther than anything moves in a frame or reaches across (a car with all its segments, a
// piece it knocks loose), and than the camera stands behind the car.
constexpr float kMargin = 40.0f;
}  // namespace

bool FarFromPlay::operator()(Runtime& rt, Vec3 point) {
  if (rt.frameCount() != frame_) measure(rt);
  return known_ && (point.z < behind_ || point.z > ahead_);
}

// Once a frame: a margin covers what moves within it.
void FarFromPlay::measure(Runtime& rt) {
  frame_ = rt.frameCount();
  World& world = rt.world();
  if (world.structureVersion() != version_) {
    version_ = world.structureVersion();
    bodies_.clear();
    world.forEachObject([&](SceneObject& o) {
      if (RigidBody* rb = o.getComponent<RigidBody>()) bodies_.push_back(rb);
    });
  }
  const Camera* camera = rt.mainCamera();
  known_ = camera != nullptr;
  if (!known_) return;
  const Vec3 eye = camera->transform().position();
  float back = eye.z;
  float front = eye.z + camera->farClip;
  for (const RigidBody* rb : bodies_) {
    if (!rb->object().activeInHierarchy()) continue;
    const float z = rb->object().transform().position().z;
    back = std::min(back, z);
    front = std::max(front, z);
  }
  behind_ = back - kMargin;
  ahead_ = front + kMargin;
}

}  // namespace axle
