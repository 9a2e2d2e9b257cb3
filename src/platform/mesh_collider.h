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
  bool useRenderer() const { return useRenderer_; }
  void setUseRenderer(bool use);
  // The editor field "shape", named as MeshRenderer names it.
  const std::string& shapeName() const { return shapeName_; }
  void setShapeName(std::string name);
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);

  ColliderShape shape() const override;
  // The renderer's fields are plain values that report no change.
  bool shapeFollowsOthers() const override { return useRenderer_ && renderer(); }

 protected:
  void describeShape(FieldVisitor& v) override;

 private:
  const MeshRenderer* renderer() const;

  bool useRenderer_ = true;
  std::string shapeName_ = "box";
  Vec3 size_ = Vec3::one();
  // Components live as long as their object, so a renderer once found stays valid.
  mutable const MeshRenderer* renderer_ = nullptr;
};

// The collision shape of a renderer's shape name ("box", "sphere", "capsule", "cylinder",
// "plane", "mesh"; anything else collides as a box) at the given size.
ColliderShape colliderShapeFor(std::string_view shapeName, Vec3 size);

}  // namespace axle
