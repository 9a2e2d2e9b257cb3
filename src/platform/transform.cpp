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
Transform::WorldPose Transform::worldPose() const {
  const Transform* p = parentTransform();
  if (!p) return {localPosition_, localRotation_, localScale_};
  const WorldPose up = p->worldPose();
  return {up.position + up.rotation * scale(up.scale, localPosition_),
          normalized(up.rotation * localRotation_), scale(up.scale, localScale_)};
}

Vec3 Transform::position() const {
  const Transform* p = parentTransform();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parentTransform();
  return p ? normalized(p->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parentTransform();
  return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  const WorldPose w = worldPose();
  return w.position + w.rotation * scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  const WorldPose w = worldPose();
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
