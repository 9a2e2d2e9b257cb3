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
  return position() + rotation() * scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  return divide(rotation().inverse() * (world - position()), lossyScale());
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
