// Followers that copy another transform's world x at once, keeping their own height and depth.
#pragma once

#include "platform/component.h"
#include "platform/pose_memo.h"

namespace axle {

class SceneObject;
class Transform;

// World position = (x of `from` + offset, own y, own z); nothing when `from` is absent. `memo`
// skips the copy once it has come to rest and neither `from` nor `self` moved since.
void copyWorldX(Transform& self, const SceneObject* from, float offset, PoseMemo<2>& memo);

// The side followers (particlefollow, particlefollow1) differ only in the side they keep; each
// keeps its own type name and field `w`.
class SideFollower : public Component {
 public:
  void describe(FieldVisitor& v) override;
  void frame() override;

 protected:
  explicit SideFollower(float offset) : offset_(offset) {}

 private:
  SceneObject* w = nullptr;
  const float offset_;
  PoseMemo<2> memo_;
};

}  // namespace axle
