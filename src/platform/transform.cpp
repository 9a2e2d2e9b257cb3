#include "platform/transform.h"

#include "platform/scene_object.h"

namespace axle {

namespace {
Vec3 divide(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

const Transform* Transform::parentTransform() const {
  const SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++changes_;
}
void Transform::setLocalRotation(Quat q) {
  localRotation_ = normalized(q);
  ++changes_;
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  ++changes_;
}

// The same sums as asking the parent for its position, rotation and scale separately, in one
// walk up the chain instead of one per level and per value.
const Transform::WorldPose& Transform::worldPose() const {
  const Transform* p = parentTransform();
  const WorldPose* up = p ? &p->worldPose() : nullptr;
  const std::uint64_t upGeneration = p ? p->generation_ : 0;
  if (poseChanges_ == changes_ && poseParent_ == p && poseParentGeneration_ == upGeneration) return pose_;
  if (up) {
    pose_ = {up->position + up->rotation * scale(up->scale, localPosition_),
             normalized(up->rotation * localRotation_), scale(up->scale, localScale_)};
  } else {
    pose_ = {localPosition_, localRotation_, localScale_};
  }
  poseChanges_ = changes_;
  poseParent_ = p;
  poseParentGeneration_ = upGeneration;
  // Numbered across all transforms, so a new parent at a freed one's address never matches.
  static std::uint64_t generations = 0;
  generation_ = ++generations;
  return pose_;
}

Vec3 Transform::position() const { return worldPose().position; }

Quat Transform::rotation() const { return worldPose().rotation; }

Vec3 Transform::lossyScale() const { return worldPose().scale; }

Vec3 Transform::transformPoint(Vec3 local) const {
  const WorldPose& w = worldPose();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const WorldPose& w = worldPose();
  return divide(w.rotation.inverse() * (world - w.position), w.scale);
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parentTransform();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
  const Transform* p = parentTransform();
  setLocalRotation(p ? p->rotation().inverse() * world : world);
}

}  // namespace axle
