// Whether a piece can be seen or touched: a piece placed only for its look (a bar, a guard) is
// out of sight while every renderer at and below it is off. Anything else on or below it (a
// collider, an effect, another component) counts as seen, so only plain looks ever qualify.
#pragma once

#include <cstdint>
#include <vector>

namespace axle {

class Component;
class MeshRenderer;
class SceneObject;

class OutOfSight {
 public:
  // True when `self`'s object and the objects below it hold nothing but `self` and mesh
  // renderers, at least one renderer, and none of them is enabled on an active object. What
  // is below is listed once and again after the tree changes.
  bool operator()(const Component& self);

 private:
  void list(const Component& self, const SceneObject& object);

  std::uint64_t version_ = ~std::uint64_t{0};
  const SceneObject* listedFor_ = nullptr;
  bool plain_ = false;  // nothing but renderers below
  std::vector<const MeshRenderer*> renderers_;
};

}  // namespace axle
