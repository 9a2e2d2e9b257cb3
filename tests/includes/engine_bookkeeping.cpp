// Must not build with a game folder's include path: the engine's bookkeeping takes a key that
// only the engine can make.
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

void touchBookkeeping(World& world, SceneObject& object, Component& component) {
  component.lifecycle({}).created = true;
  world.releaseRoot({}, object);
}

}  // namespace axle
