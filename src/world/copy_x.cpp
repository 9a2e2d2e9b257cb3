#include "world/copy_x.h"

#include "platform/scene_object.h"

namespace axle {

void copyWorldX(Transform& self, const SceneObject* from, float offset) {
  if (!from) return;
  Vec3 p = self.position();
  p.x = from->transform().position().x + offset;
  self.setPosition(p);
}

}  // namespace axle
