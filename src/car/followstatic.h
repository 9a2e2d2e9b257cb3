// A rear-part piece that keeps to the world x of `follow` every frame. The cars point `follow`
// at the anchors of their last segment in use (or of the bare car) when the rear part moves.
#pragma once

#include "platform/component.h"
#include "platform/pose_memo.h"

namespace axle {

class followstatic : public Component {
  AXLE_COMPONENT(followstatic)
 public:
  SceneObject* follow = nullptr;

  void describe(FieldVisitor& v) override;
  void frame() override;

 private:
  PoseMemo<2> memo_;
};

}  // namespace axle
