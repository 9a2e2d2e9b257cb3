// What the frame loop needs from physics. The Bullet implementation lives in physics/.
#pragma once

#include "platform/runtime.h"

namespace axle {

class RigidBody;
class SceneObject;
class World;

class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  // A scene's objects were added to the world (or the world was replaced wholesale).
  virtual void sceneLoaded(World& world) = 0;
  // Objects or components were added, removed or moved during play.
  virtual void structureChanged(World&) {}
  // `object` is about to be freed (called for each object of a destroyed subtree).
  virtual void objectDestroyed(SceneObject& object) = 0;
  // Advances the world by one fixed step and then delivers trigger and collision callbacks.
  virtual void step(World& world, float dt) = 0;
  virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                       const RigidBody* ignore = nullptr) = 0;
};

}  // namespace axle
