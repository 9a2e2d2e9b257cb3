// The stretching connectors: put a piece on point a, turn one of its axes toward point b and
// scale that axis with the distance, so a bar of fixed mesh length spans a to b.
#pragma once

#include "platform/component.h"
#include "platform/pose_memo.h"

namespace axle {

class SceneObject;
class Transform;

enum class AimAxis { Up, Forward };

// Scale along `axis` = distance x `perMetre`. When a and b coincide the rotation is kept (there
// is no direction to aim at) and the scale still follows the distance, to 0. Nothing happens
// while either point is absent.
void aimAndStretch(Transform& self, const SceneObject* a, const SceneObject* b, AimAxis axis, float perMetre);

// The connector components (stickon, stickon1, stickon2) differ only in the axis they turn and
// their mesh length; each keeps its own type name and fields `a` and `b`.
class StretchConnector : public Component {
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;

 protected:
  StretchConnector(AimAxis axis, float perMetre) : axis_(axis), perMetre_(perMetre) {}

 private:
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  const AimAxis axis_;
  const float perMetre_;
  PoseMemo<3> memo_;  // a, b and the parent: a resting connector is not aimed again
};

}  // namespace axle
