#include "platform/mesh_collider.h"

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
  if (shapeName == "plane"sv) return {ShapeKind::Box, {size.x, kPlaneThickness, size.z}};
  return {ShapeKind::Box, size};
}

void MeshCollider::describe(FieldVisitor& v) {
  describeCollider(v);
  v.field("useRenderer", useRenderer);
  v.field("shape", shapeName);
  v.field("size", size);
}

const MeshRenderer* MeshCollider::renderer() const {
  if (!renderer_) renderer_ = object().getComponent<MeshRenderer>();
  return renderer_;
}

ColliderShape MeshCollider::shape() const {
  if (useRenderer)
    if (const MeshRenderer* r = renderer()) return colliderShapeFor(r->shape, r->size);
  return colliderShapeFor(shapeName, size);
}

}  // namespace axle
