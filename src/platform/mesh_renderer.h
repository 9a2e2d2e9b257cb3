// What the window draws for an object: a primitive shape (or a named mesh drawn as its
// bounding box) of a given size, centred on the object, in a material.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/material.h"

namespace axle {

class MeshRenderer : public Component {
  AXLE_COMPONENT(MeshRenderer)
 public:
  // "box", "sphere", "cylinder", "capsule", "plane" or "mesh".
  std::string shape = "box";
  std::string mesh;  // name of the mesh asset when shape is "mesh"
  Vec3 size = Vec3::one();
  Material material;

  void describe(FieldVisitor& v) override {
    v.field("shape", shape);
    v.field("mesh", mesh);
    v.field("size", size);
    v.field("material", material);
  }
};

}  // namespace axle
