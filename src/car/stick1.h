// A connector that sits on `a` late in each frame and, each physics step, eases its local scale
// and local Euler angles toward those of the piece `ahead` of it (when there is one). The
// angles ease number by number, so 359 toward 1 degrees turns the long way round. While its
// guard is hidden the late placement is only noted, and made when anything could see it
// (Runtime::leftUndone); the easing reads local values only and runs as always.
#pragma once

#include "platform/component.h"
#include "platform/out_of_sight.h"
#include "platform/pose_memo.h"
#include "platform/transform.h"

namespace axle {

class stick1 : public Component {
  AXLE_COMPONENT(stick1)
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;
  void physicsStep() override;
  void catchUp() override;

 private:
  void place();

  SceneObject* a = nullptr;
  SceneObject* ahead = nullptr;  // may be absent
  PoseMemo<2> placed_;           // a and the parent, for the late placement
  PoseMemo<1> eased_;            // the piece ahead, for the easing once it has come to rest
  OutOfSight hidden_;
  // The late placement left undone: a's position and the parent's pose it was taken with.
  Vec3 undoneAt_{};
  bool undoneHasParent_ = false;
  Transform::Pose undoneParent_{};
  bool pending_ = false;
  bool named_ = false;  // named to the runtime since its last catch-up
};

}  // namespace axle
