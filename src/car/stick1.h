// A connector that sits on `a` late in each frame and, each physics step, eases its local scale
// and local Euler angles toward those of the piece `ahead` of it (when there is one). The
// angles ease number by number, so 359 toward 1 degrees turns the long way round.
#pragma once

#include "platform/component.h"
#include "platform/pose_memo.h"

namespace axle {

class stick1 : public Component {
  AXLE_COMPONENT(stick1)
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;
  void physicsStep() override;

 private:
  SceneObject* a = nullptr;
  SceneObject* ahead = nullptr;  // may be absent
  PoseMemo<2> placed_;           // a and the parent, for the late placement
  PoseMemo<1> eased_;            // the piece ahead, for the easing once it has come to rest
};

}  // namespace axle
