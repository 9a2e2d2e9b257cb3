/*
 * Caches the renderers of a subtree under the world's structure version, so a repeated call only
 * reads their enabled and active flags.
 */
#include "platform/out_of_sight.h"

#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

bool OutOfSight::operator()(const Component& self) {
  const SceneObject& object = self.object();
  const World* world = object.world();
  const std::uint64_t version = world ? world->structureVersion() : 0;
  if (version != version_ || &object != listedFor_) {
    renderers_.clear();
    plain_ = true;
    list(self, object);
    // With an empty list the loop below would find nothing visible and report true.
    plain_ = plain_ && !renderers_.empty();
    version_ = version;
    listedFor_ = &object;
  }
  if (!plain_) return false;
  for (const MeshRenderer* r : renderers_)
    if (r->enabled() && r->object().activeInHierarchy()) return false;
  return true;
}

void OutOfSight::list(const Component& self, const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (c.get() == &self) continue;
    // This match is what permits the static_cast below. A mismatch leaves a partial list, which
    // plain_ keeps from being used.
    if (c->typeName() != MeshRenderer::kType) {
      plain_ = false;
      return;
    }
    renderers_.push_back(static_cast<const MeshRenderer*>(c.get()));
  }
  for (std::size_t i = 0; i < object.childCount() && plain_; ++i) list(self, *object.child(i));
}

}  // namespace axle
