/*
 * Gives a transform another object's world x plus an offset, either once on call or every frame
 * through SideFollower, using its offset_.
 */
#include "world/copy_x.h"

#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void copyWorldX(Transform& self, const SceneObject* from, float offset) {
  if (!from) return;
  Vec3 p = self.position();
  p.x = from->transform().position().x + offset;
  self.setPosition(p);
}

void SideFollower::describe(FieldVisitor& v) { v.field("w", w); }

void SideFollower::frame() { copyWorldX(transform(), w, offset_); }

}  // namespace axle
