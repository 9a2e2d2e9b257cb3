#include "platform/transform.h"

#include <cstring>

#include "platform/scene_object.h"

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

// Writing the value already there changes nothing: the poses below stay remembered and physics
// sees no move (the game rewrites many resting pieces every frame).
void Transform::setLocalPosition(Vec3 p) {
  if (same(p, localPosition_)) return;
  localPosition_ = p;
  reuse_ &= ~kOffset;
  changed();
}
void Transform::setLocalRotation(Quat q) {
  const Quat n = normalized(q);
  if (same(n, localRotation_)) return;
  localRotation_ = n;
  localEulerKnown_ = false;
  reuse_ &= ~kRotation;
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
  reuse_ &= ~kScale;
  changed();
}

void Transform::changed() {
  ++changes_;
  forgetPose();
}

void Transform::forgetPose() {
  if (!poseKnown_) return;
  poseKnown_ = false;
  for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i)->transform().forgetPose();
}

// The same sums as asking the parent for its position, rotation and scale separately; a part
// whose inputs are the same to the bit is the very result of the same sums.
void Transform::computePose() const {
  if (parent_) {
    const Pose& up = parent_->worldPose();
    if (!same(up.rotation, seenUpRotation_) || !same(up.scale, seenUpScale_)) {
      seenUpRotation_ = up.rotation;
      seenUpScale_ = up.scale;
      reuse_ = 0;
    }
    if (!(reuse_ & kOffset)) offset_ = up.rotation * scale(up.scale, localPosition_);
    pose_.position = up.position + offset_;
    if (!(reuse_ & kRotation)) pose_.rotation = normalized(up.rotation * localRotation_);
    if (!(reuse_ & kScale)) pose_.scale = scale(up.scale, localScale_);
    reuse_ = kOffset | kRotation | kScale;
  } else {
    pose_ = {localPosition_, localRotation_, localScale_};
    reuse_ = 0;  // pose_ no longer holds what a parent's sums gave
  }
  poseKnown_ = true;
  // Numbered across the thread's transforms, so one at a freed one's address never matches.
  thread_local std::uint64_t versions = 0;
  poseVersion_ = ++versions;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const Pose& w = worldPose();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::Pose::localPoint(Vec3 world) const {
  return divide(rotation.inverse() * (world - position), scale);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return worldPose().localPoint(world); }

void Transform::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
  setLocalRotation(parent_ ? parent_->worldPose().localRotation(world) : world);
}

}  // namespace axle
