/*
 * Works out where a collider sits and gives it a Bullet shape of matching size. frameBelow
 * composes a frame down the parent chain, placeCollider turns that frame into a transform and
 * positive full extents, and makeShape or resizeShape takes those extents. Extents stay full sizes
 * between these steps and are halved only where Bullet wants half sizes or radii.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace axle {

namespace {
// Thinner shapes than this make Bullet's contact generation unreliable.
constexpr float kMinExtent = 0.002f;
constexpr float kMaxMargin = 0.04f;

// A mirrored scale gives negative sizes and a flat one gives zero: -2 becomes 2, and 0 becomes
// 0.002.
Vec3 absExtents(Vec3 v) {
  return {std::max(std::fabs(v.x), kMinExtent), std::max(std::fabs(v.y), kMinExtent),
          std::max(std::fabs(v.z), kMinExtent)};
}

float sphereRadius(Vec3 e) { return 0.5f * std::max({e.x, e.y, e.z}); }
float roundRadius(Vec3 e) { return 0.5f * std::max(e.x, e.z); }

// Box-like shapes keep their outer extents exact: the margin lies inside them.
void setBoxLike(btConvexInternalShape& shape, Vec3 extents) {
  const btVector3 half = toBt(extents * 0.5f);
  // Half extents of 0.5 get the full 0.04 margin, while a thinnest half of 0.1 gets 0.01, so the
  // inner box never shrinks to nothing. The margin is set first because Bullet's box and cylinder
  // setMargin rewrites the implicit dimensions.
  const float margin = std::min(kMaxMargin, 0.1f * half[half.minAxis()]);
  shape.setMargin(margin);
  shape.setImplicitShapeDimensions(half - btVector3(margin, margin, margin));
}
}  // namespace

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Frame frameBelow(const SceneObject& object, const SceneObject* top) {
  const Transform& t = object.transform();
  if (&object == top) return {{}, Quat::identity(), t.lossyScale()};
  const SceneObject* parent = object.parent();
  if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
  const Frame f = frameBelow(*parent, top);
  // Scales multiply axis by axis, so a rotated child under an uneven scale is not sheared.
  return {f.position + f.rotation * scale(f.scale, t.localPosition()),
          normalized(f.rotation * t.localRotation()), scale(f.scale, t.localScale())};
}

std::uint64_t chainStamp(const SceneObject& object, const SceneObject* top) {
  std::uint64_t sum = 0;
  for (const SceneObject* o = &object; o && o != top; o = o->parent()) sum += o->transform().changeCount();
  return sum;
}

Placement placeCollider(const Frame& frame, const Collider& collider, ColliderShape shape) {
  const Vec3 origin = frame.position + frame.rotation * scale(frame.scale, collider.center());
  return {btTransform(toBt(frame.rotation), toBt(origin)), absExtents(scale(frame.scale, shape.size))};
}

std::unique_ptr<btCollisionShape> makeShape(ShapeKind kind, Vec3 extents) {
  switch (kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(sphereRadius(extents));
    case ShapeKind::Capsule: {
      const float r = roundRadius(extents);
      // Bullet's capsule height runs between the cap centres: extents 1, 3, 1 give radius 0.5 and
      // height 2. One too short for its caps ends as a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, extents.y - 2 * r));
    }
    case ShapeKind::Cylinder: {
      const float r = roundRadius(extents);
      auto cylinder = std::make_unique<btCylinderShape>(btVector3(r, 0.5f * extents.y, r));
      setBoxLike(*cylinder, {2 * r, extents.y, 2 * r});
      return cylinder;
    }
    case ShapeKind::Box:
      break;
  }
  auto box = std::make_unique<btBoxShape>(toBt(extents * 0.5f));
  setBoxLike(*box, extents);
  return box;
}

bool resizeShape(btCollisionShape& shape, ShapeKind kind, Vec3 extents) {
  // The casts are unchecked, so `kind` must be the one the shape was built with.
  switch (kind) {
    case ShapeKind::Box:
      setBoxLike(static_cast<btBoxShape&>(shape), extents);
      return true;
    case ShapeKind::Cylinder: {
      const float r = roundRadius(extents);
      setBoxLike(static_cast<btCylinderShape&>(shape), {2 * r, extents.y, 2 * r});
      return true;
    }
    case ShapeKind::Sphere:
      static_cast<btSphereShape&>(shape).setUnscaledRadius(sphereRadius(extents));
      return true;
    case ShapeKind::Capsule:
      break;
  }
  return false;
}

}  // namespace axle
