#include "world/far_from_play.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

struct Play {
  std::uint64_t version = 0;  // of the tree the bodies were listed from (never 0)
  std::int64_t frame = -1;
  std::vector<const RigidBody*> bodies;
  bool known = false;  // a main camera is there
  float behind = 0, ahead = 0;

  void measure(Runtime& rt) {
    World& world = rt.world();
    if (world.structureVersion() != version) {
      version = world.structureVersion();
      frame = -1;
      bodies.clear();
      world.forEachObject([&](SceneObject& o) {
        if (const RigidBody* rb = o.getComponent<RigidBody>()) bodies.push_back(rb);
      });
    }
    if (rt.frameCount() == frame) return;
    frame = rt.frameCount();
    const Camera* camera = rt.mainCamera();
    known = camera != nullptr;
    if (!known) return;
    const Vec3 eye = camera->transform().position();
    float back = eye.z;
    float front = eye.z + camera->farClip;
    for (const RigidBody* rb : bodies) {
      if (!rb->object().activeInHierarchy()) continue;
      const float z = rb->object().transform().position().z;
      back = std::min(back, z);
      front = std::max(front, z);
    }
    behind = back - kMargin;
    ahead = front + kMargin;
  }
};
}  // namespace

// Once a frame: the margin covers what moves within it. The tree's version names the world
// too, so the list is never another world's.
bool farFromPlay(Runtime& rt, Vec3 point) {
  thread_local Play play;
  play.measure(rt);
  return play.known && (point.z < play.behind || point.z > play.ahead);
}

}  // namespace axle
