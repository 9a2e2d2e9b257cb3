// A collider in the shape of the object's mesh. With `useRenderer` it takes the shape and size
// of the MeshRenderer on the same object (its own values when there is none); otherwise its
// own `shape` and `size`. Primitive shapes collide as themselves; a plane is a box one
// centimetre thick, and a named mesh collides as its bounding box.
#pragma once

#include <string>
#include <string_view>

#include "platform/collider.h"

namespace axle {

class MeshRenderer;

class MeshCollider : public Collider {
  AXLE_COMPONENT(MeshCollider)
 public:
  bool useRenderer = true;
  std::string shapeName = "box";  // the editor field "shape", named as MeshRenderer names it
  Vec3 size = Vec3::one();

  void describe(FieldVisitor& v) override;
  ColliderShape shape() const override;

 private:
  const MeshRenderer* renderer() const;
  // Components live as long as their object, so a renderer once found stays valid.
  mutable const MeshRenderer* renderer_ = nullptr;
};

// The collision shape of a renderer's shape name ("box", "sphere", "capsule", "cylinder",
// "plane", "mesh"; anything else collides as a box) at the given size.
ColliderShape colliderShapeFor(std::string_view shapeName, Vec3 size);

}  // namespace axle
