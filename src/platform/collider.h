// Base of the colliders. A collider takes part in physics while it is enabled and its object
// is active. The colliders of an object holding a RigidBody and of its descendants (down to
// the next RigidBody) move with that body as one compound shape; colliders with no RigidBody
// above them are static. A trigger senses other colliders (trigger enter / stay / exit) and
// lets them pass; a solid collider blocks them (collision enter / exit).
//
// Sizes are full extents in the object's local units: the object's world scale applies, and
// `center` is an offset in the object's local space.
//
// The values are set through setters (or the editor fields) so that physics hears of every
// change: it looks at a collider again only after something about colliders changed.
#pragma once

#include <cstdint>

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
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);

  virtual ColliderShape shape() const = 0;
  // True when shape() follows values of another component that does not report changes (a
  // MeshCollider taking its renderer's shape): physics then looks at it every step.
  virtual bool shapeFollowsOthers() const { return false; }

  // The editor fields; the visitor may write any of them, which counts as a change.
  void describe(FieldVisitor& v) final;

  // Grows whenever a collider on this thread changes a value, is enabled or disabled (one
  // thread owns a world and its colliders). Physics compares it with what it saw last.
  static std::uint64_t changes() { return changes_; }
  // Grows whenever this collider changes a value or is enabled or disabled.
  std::uint64_t ownChanges() const { return ownChanges_; }

 protected:
  // The shape's own editor fields.
  virtual void describeShape(FieldVisitor& v) = 0;
  void changed() {
    ++changes_;
    ++ownChanges_;
  }
  void enabledChanged() override { changed(); }

 private:
  bool isTrigger_ = false;
  Vec3 center_{};
  std::uint64_t ownChanges_ = 0;
  static inline thread_local std::uint64_t changes_ = 0;
};

}  // namespace axle
