/*
 * Takes the collision shape from the object's MeshRenderer or from the collider's own values, both
 * mapped by colliderShapeFor(). Each setter stores its value before calling changed().
 */
#include "platform/mesh_collider.h"

#include <utility>

#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
constexpr float kPlaneThickness = 0.01f;
}

// Physics asks every step; the names differ in length, so most tests are one size compare.
ColliderShape colliderShapeFor(std::string_view shapeName, Vec3 size) {
  using namespace std::string_view_literals;
  if (shapeName == "sphere"sv) return {ShapeKind::Sphere, size};
  if (shapeName == "capsule"sv) return {ShapeKind::Capsule, size};
  if (shapeName == "cylinder"sv) return {ShapeKind::Cylinder, size};
  // The plane lies in X and Z and its Y size is ignored: (10, 5, 10) becomes a box 10 by 0.01 by
  // 10.
  if (shapeName == "plane"sv) return {ShapeKind::Box, {size.x, kPlaneThickness, size.z}};
  return {ShapeKind::Box, size};
}

void MeshCollider::setUseRenderer(bool use) {
  useRenderer_ = use;
  changed();
}

void MeshCollider::setShapeName(std::string name) {
  shapeName_ = std::move(name);
  changed();
}

void MeshCollider::setSize(Vec3 size) {
  size_ = size;
  changed();
}

void MeshCollider::describeShape(FieldVisitor& v) {
  v.field("useRenderer", useRenderer_);
  v.field("shape", shapeName_);
  v.field("size", size_);
}

const MeshRenderer* MeshCollider::renderer() const {
  // Only a renderer that was found is cached; while there is none, each call searches again.
  if (!renderer_) renderer_ = object().getComponent<MeshRenderer>();
  return renderer_;
}

ColliderShape MeshCollider::shape() const {
  if (useRenderer_)
    if (const MeshRenderer* r = renderer()) return colliderShapeFor(r->shape, r->size);
  return colliderShapeFor(shapeName_, size_);
}

}  // namespace axle
