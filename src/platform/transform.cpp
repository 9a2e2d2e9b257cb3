#include "platform/transform.h"

#include <cstring>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

namespace {
// Bit for bit, so a write of -0 over 0 still counts as a change.
template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

Vec3 divide(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

const Transform* Transform::parentTransform() const {
  const SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

// Writing the value already there changes nothing: the poses below stay remembered and physics
// sees no move (the game rewrites many resting pieces every frame).
void Transform::setLocalPosition(Vec3 p) {
  if (same(p, localPosition_)) return;
  localPosition_ = p;
  changed();
}
void Transform::setLocalRotation(Quat q) {
  const Quat n = normalized(q);
  if (same(n, localRotation_)) return;
  localRotation_ = n;
  localEulerKnown_ = false;
  changed();
}

Vec3 Transform::localEulerAngles() const {
  if (!localEulerKnown_) {
    localEuler_ = localRotation_.eulerAngles();
    localEulerKnown_ = true;
  }
  return localEuler_;
}
void Transform::setLocalScale(Vec3 s) {
  if (same(s, localScale_)) return;
  localScale_ = s;
  changed();
}

void Transform::changed() {
  ++changes_;
  if (watchedIn_ && !reported_) reportChange();
  forgetPose();
}

void Transform::reportChange() const {
  World* world = owner_.world();
  if (!world || world->watchNumber() != watchedIn_) return;
  reported_ = true;
  world->watchedChanges().push_back(this);
}

void Transform::forgetPose() {
  if (!poseKnown_) return;
  poseKnown_ = false;
  for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i)->transform().forgetPose();
}

const Transform::Pose& Transform::worldPose() const {
  if (!poseKnown_) computePose();
  return pose_;
}

// The same sums as asking the parent for its position, rotation and scale separately.
void Transform::computePose() const {
  if (const Transform* p = parentTransform()) {
    const Pose& up = p->worldPose();
    pose_ = {up.position + up.rotation * scale(up.scale, localPosition_),
             normalized(up.rotation * localRotation_), scale(up.scale, localScale_)};
  } else {
    pose_ = {localPosition_, localRotation_, localScale_};
  }
  poseKnown_ = true;
  // Numbered across the thread's transforms, so one at a freed one's address never matches.
  thread_local std::uint64_t versions = 0;
  poseVersion_ = ++versions;
}

Vec3 Transform::position() const { return worldPose().position; }

Quat Transform::rotation() const { return worldPose().rotation; }

Vec3 Transform::lossyScale() const { return worldPose().scale; }

Vec3 Transform::transformPoint(Vec3 local) const {
  const Pose& w = worldPose();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::Pose::localPoint(Vec3 world) const {
  return divide(rotation.inverse() * (world - position), scale);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return worldPose().localPoint(world); }

void Transform::setPosition(Vec3 world) {
  const Transform* p = parentTransform();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
  const Transform* p = parentTransform();
  setLocalRotation(p ? p->worldPose().localRotation(world) : world);
}

}  // namespace axle
