#include "car/copy_x.h"

#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void copyWorldX(Transform& self, const SceneObject* from, float offset, PoseMemo<2>& memo) {
  if (!from) return;
  if (memo.unchanged({&from->transform(), self.parentTransform()}, self)) return;
  Vec3 p = self.position();
  p.x = from->transform().position().x + offset;
  self.setPosition(p);
  memo.ran(self);  // the way through the world pose and back may move y and z by a bit or two
}

void SideFollower::describe(FieldVisitor& v) { v.field("w", w); }

void SideFollower::frame() { copyWorldX(transform(), w, offset_, memo_); }

}  // namespace axle
