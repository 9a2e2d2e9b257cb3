// Geometry helpers between the scene model and Bullet: conversions, collider shapes at their
// world size, and object frames composed from the transform chain.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "platform/collider.h"
#include "platform/math.h"

namespace axle {

class SceneObject;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool isFinite(Vec3 v);

// Position, rotation and scale of an object relative to the frame of one of its ancestors
// (`top`: its position and rotation are left out, its world scale kept), or to the world when
// top is null.
struct Frame {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale = Vec3::one();
};
Frame frameBelow(const SceneObject& object, const SceneObject* top);
// Grows whenever a transform between `object` and `top` (exclusive) changes.
std::uint64_t chainStamp(const SceneObject& object, const SceneObject* top);

// Where a collider sits within `frame`, and its full extents there.
struct Placement {
  btTransform transform;
  Vec3 extents;
};
Placement placeCollider(const Frame& frame, const Collider& collider, ColliderShape shape);

// A Bullet shape of `kind` with these full extents; resizeShape changes one in place and says
// false when the shape has to be built anew instead.
std::unique_ptr<btCollisionShape> makeShape(ShapeKind kind, Vec3 extents);
bool resizeShape(btCollisionShape& shape, ShapeKind kind, Vec3 extents);

}  // namespace axle
