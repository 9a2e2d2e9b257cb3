// The stretching connectors: put a piece on point a, turn one of its axes toward point b and
// scale that axis with the distance, so a bar of fixed mesh length spans a to b.
#pragma once

#include "platform/component.h"
#include "platform/out_of_sight.h"
#include "platform/pose_memo.h"
#include "platform/transform.h"

namespace axle {

class SceneObject;

enum class AimAxis { Up, Forward };

// What placing a piece on one point and aiming it at another reads: the two points and the
// pose of the piece's parent, as they were when it was taken. Applying it later writes what
// applying it then would have written.
struct AimInputs {
  Vec3 from{};
  Vec3 span{};
  bool hasParent = false;
  Transform::Pose parent{};

  static AimInputs take(const Transform& self, const SceneObject& a, const SceneObject& b);
};

// Scale along `axis` = distance x `perMetre`. When a and b coincide the rotation is kept (there
// is no direction to aim at) and the scale still follows the distance, to 0.
void aimAndStretch(Transform& self, const AimInputs& in, AimAxis axis, float perMetre);

// The connector components (stickon, stickon1, stickon2) differ only in the axis they turn and
// their mesh length; each keeps its own type name and fields `a` and `b`. A connector whose bar
// is hidden (a segment not yet gained) only notes where it would go, and goes there when
// anything could see it (Runtime::leftUndone).
class StretchConnector : public Component {
 public:
  void describe(FieldVisitor& v) override;
  void lateFrame() override;
  void catchUp() override;

 protected:
  StretchConnector(AimAxis axis, float perMetre) : axis_(axis), perMetre_(perMetre) {}

 private:
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;
  const AimAxis axis_;
  const float perMetre_;
  PoseMemo<3> memo_;  // a, b and the parent: a resting connector is not aimed again
  OutOfSight hidden_;
  AimInputs undone_;
  bool pending_ = false;  // undone_ not applied yet
  bool named_ = false;    // named to the runtime since its last catch-up
};

}  // namespace axle
