// A box collider of `size` (full extents) around the object's origin plus `center`.
#pragma once

#include "platform/collider.h"

namespace axle {

class BoxCollider : public Collider {
  AXLE_COMPONENT(BoxCollider)
 public:
  Vec3 size = Vec3::one();

  void describe(FieldVisitor& v) override;
  ColliderShape shape() const override { return {ShapeKind::Box, size}; }
};

}  // namespace axle
