// What the physics keeps per collider and per rigid body: the scene component, a stable id
// (given in scene order, never reused) and the Bullet objects that stand for it.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/collider.h"
#include "platform/rigid_body.h"

namespace axle {

class SceneObject;
struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  const SceneObject* owner = nullptr;  // the collider's object, kept so a look needs only the record
  std::uint32_t id = 0;
  BodyRecord* body = nullptr;  // the rigid body it moves with; null for a static collider

  // The shape as built, and where it sits: in the world (static), or in the body's frame.
  ColliderShape shape;
  bool trigger = false;
  Vec3 center{};
  Vec3 extents{};
  btTransform local = btTransform::getIdentity();
  std::uint64_t stamp = ~std::uint64_t{0};  // of the transforms it was placed from
  std::unique_ptr<btCollisionShape> btShape;
  // Static colliders and every trigger have a collision object of their own (triggers a
  // ghost); solid colliders of a body are children of its compound.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  int childIndex = -1;
  // What the last full look at the collider found: whether it takes part, whether that look
  // left it placed (or out) for good, and whether its shape follows another component.
  bool wanted = false;
  bool settled = false;
  bool followsOthers = false;
  std::uint64_t changesSeen = 0;  // the collider's own change count at its last look
  bool listed = false;            // a static collider in the watch lists
  bool moved = false;             // a transform above a static collider changed since it was placed
  bool placed = false;            // a static collider placed since the last step (in placedStatics_)
  bool seen = false;              // structure sync bookkeeping
  unsigned warned = 0;            // problems already reported, one bit each

  btPairCachingGhostObject* ghost() const {
    return trigger ? static_cast<btPairCachingGhostObject*>(object.get()) : nullptr;
  }
};

struct BodyRecord {
  RigidBody* rb = nullptr;
  std::uint32_t id = 0;
  std::vector<ColliderRecord*> colliders;  // scene order
  std::vector<ColliderRecord*> children;   // compound child index -> collider
  std::vector<ColliderRecord*> triggers;   // its triggers in the world, in id order

  btCompoundShape compound{true, 4};
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;
  bool rebuild = true;  // the compound or the world membership must be made anew
  // The settings the Bullet body was last given.
  bool kinematic = false;
  float mass = 1.0f;
  bool useGravity = true;
  unsigned freeze = 0;
  std::uint64_t writtenStamp = ~std::uint64_t{0};
  // The pose last written back, and whether the body was placed from its transform since.
  btTransform written = btTransform::getIdentity();
  bool teleported = true;
  bool seen = false;
  unsigned warned = 0;  // problems already reported, one bit each
};

}  // namespace axle
