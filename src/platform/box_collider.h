// A box collider of `size` (full extents) around the object's origin plus `center`.
#pragma once

#include "platform/collider.h"

namespace axle {

class BoxCollider : public Collider {
  AXLE_COMPONENT(BoxCollider)
 public:
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);

  ColliderShape shape() const override { return {ShapeKind::Box, size_}; }

 protected:
  void describeShape(FieldVisitor& v) override;

 private:
  Vec3 size_ = Vec3::one();
};

}  // namespace axle
