/*
 * Moves the camera after its target and changes the field of view for speed zones, boosts and
 * slow-downs. targetfinder() sets the target and the offset that frame() keeps; until there is a
 * target, frame() does no following. The flags `go`, `speedt`, `nitro` and `speedoff` choose the
 * view each frame, and runTimer() ends the tire boost and the slow-down by clearing theirs. `one`
 * marks that a boost's start has been handled.
 */
#include "world/cameramovement.h"

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr float kRestFov = 60.0f;
constexpr float kSpeedZoneFov = 73.0f;
constexpr float kBoostFov = 68.0f;
constexpr float kSlowDownFov = 53.0f;
constexpr float kFollowSpeed = 50.0f;  // units per second
constexpr float kTurnBack = 2.0f;      // slerp factor per second
constexpr Vec3 kBoostNudge{0.0f, 0.08f, -0.75f};
constexpr float kTireBoostSeconds = 1.0f;
constexpr float kSlowDownSeconds = 2.0f;
}  // namespace

void cameramovement::describe(FieldVisitor& v) {
  v.field("offset", offset);
  v.field("offset2", offset2);
  v.field("offsetp", offsetp);
  v.field("offset1", offset1);
  v.field("rot", rot);
  v.field("rot1", rot1);
  v.field("rotf", rotf);
  v.field("target", target);
  v.field("wind", wind);
  v.field("wind1", wind1);
  v.field("go", go);
  v.field("speedt", speedt);
  v.field("nitro", nitro);
  v.field("speedoff", speedoff);
  v.field("end", end);
  v.field("start", start);
  v.field("lost", lost);
  v.field("enemyend", enemyend);
  v.field("sidepos", sidepos);
  v.field("sider", sider);
  v.field("sideview", sideview);
}

void cameramovement::creation() {
  // The rotation frame() keeps turning back to, whatever has tilted the camera since.
  fr = transform().rotation();
  siderot = Quat::euler(sider);
  camera_ = object().getComponent<Camera>();
}

void cameramovement::targetfinder() {
  targeto = rt().find(names::kEyeTarget);
  if (!targeto) return;  // keep the previous aim point, wind and offsets
  target = targeto;
  windo = rt().find(names::kCameraWind);
  if (!windo) return;  // keep the previous wind and offsets
  wind = windo->getComponent<ParticleEffect>();
  const Vec3 aim = target->transform().position();
  // Freezes the distance of this moment: an aim point at (0, 1, 0) and a camera at (0, 5, -8) give
  // (0, 4, -8). Calling this while the camera is displaced makes that displacement the new offset.
  offset = transform().position() - aim;
  offset2 = sidepos - aim;
  offsetp = offset1 - aim;
  rotf = transform().eulerAngles();
}

void cameramovement::frame() {
  // Tested before the target, so the camera stands still and `wind1` is stopped even when there is
  // nothing to follow.
  if (end) {
    if (wind1) wind1->stop();
    return;
  }
  if (!target) return;  // nothing to follow yet

  const float dt = rt().deltaTime();
  Transform& t = transform();
  desiredposition = target->transform().position() + offset;
  // Covers a share of the remaining turn, 0.04 of it in a 0.02 s frame, so the turn slows as it
  // nears its goal. The position instead moves by a fixed step, at most 1 unit in such a frame.
  t.setRotation(slerp(t.rotation(), fr, kTurnBack * dt));
  t.setPosition(approach(t.position(), desiredposition, kFollowSpeed * dt));

  if (!go && !speedt && !speedoff && !nitro) {
    // The start of a boost is armed again only once all four flags are off.
    one = false;
    moveFieldOfView(kRestFov, 36.0f);
  } else if (go) {
    moveFieldOfView(kSpeedZoneFov, 35.0f);
  }
  // A speed zone takes precedence: while `go` is set, neither this block nor the slow-down block
  // runs.
  if (speedt && !go) {
    waitc1 = false;
    if (!one) {
      if (wind) wind->play();
      one = true;
      // The nudge adds to the stored offset, so it has to stay behind `one`: z goes from -8 to
      // -8.75 once, where a nudge per frame would push the camera ever further back.
      nudgeOffset();
    }
    moveFieldOfView(kBoostFov, 22.0f);
    waitc = true;
  }
  // Unlike the other two effects this one has no timer here; it lasts until `nitro` is cleared
  // elsewhere.
  if (nitro) {
    if (!one) {
      speedt = false;
      if (wind) wind->stop();
      if (wind1) wind1->play();
      one = true;
      nudgeOffset();
    }
    moveFieldOfView(kBoostFov, 22.0f);
  }
  if (speedoff && !go) {
    waitc = false;
    moveFieldOfView(kSlowDownFov, 45.0f);
    waitc1 = true;
  }
  const float now = rt().time();
  // The waiting flags outlive the blocks that set them, so a timer keeps running in frames where
  // `go` suppresses its effect.
  if (waitc) runTimer({one1, waitc, speedt, kTireBoostSeconds, 12.0f}, now);
  if (waitc1) runTimer({one2, waitc1, speedoff, kSlowDownSeconds, 30.0f}, now);
}

void cameramovement::runTimer(Timer t, float now) {
  if (!t.started) {
    time = now;  // both timers share the start time
    t.started = true;
  }
  if (moreThanSince(now, time, t.seconds)) {
    // Only one frame's step towards rest, as the timer is switched off just below. Once no effect
    // is active, the rest branch of frame() covers the remaining way at its own rate.
    moveFieldOfView(kRestFov, t.returnRate);
    t.effect = false;
    t.started = false;
    t.running = false;
  }
}

void cameramovement::moveFieldOfView(float goal, float rate) {
  // Scaled by the frame time, so the change takes equally long at any frame rate: 60 to 68 at 22
  // per second needs about 0.36 s.
  if (camera_) camera_->fieldOfView = approach(camera_->fieldOfView, goal, rate * rt().deltaTime());
}

void cameramovement::nudgeOffset() { offset += kBoostNudge; }

// Gives null when there is no main camera or it lacks this component, so the result needs a test
// before use.
cameramovement* mainCameraMovement(Runtime& rt) {
  Camera* camera = rt.mainCamera();
  return camera ? camera->object().getComponent<cameramovement>() : nullptr;
}

}  // namespace axle
