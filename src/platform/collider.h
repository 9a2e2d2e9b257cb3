// Base of the colliders. A collider takes part in physics while it is enabled and its object
// is active. The colliders of an object holding a RigidBody and of its descendants (down to
// the next RigidBody) move with that body as one compound shape; colliders with no RigidBody
// above them are static. A trigger senses other colliders (trigger enter / stay / exit) and
// lets them pass; a solid collider blocks them (collision enter / exit).
//
// Sizes are full extents in the object's local units: the object's world scale applies, and
// `center` is an offset in the object's local space.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class FieldVisitor;

enum class ShapeKind { Box, Sphere, Capsule, Cylinder };

// What a collider is, before its object's scale. Spheres take the largest extent as their
// diameter; capsules and cylinders stand along Y with the larger of the X and Z extents as
// their diameter.
struct ColliderShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 size = Vec3::one();
  friend constexpr bool operator==(ColliderShape, ColliderShape) = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{};

  virtual ColliderShape shape() const = 0;

 protected:
  void describeCollider(FieldVisitor& v);
};

}  // namespace axle
