// Physics on Bullet: rigid bodies, box and mesh colliders, triggers, contacts and ray casts
// for the frame loop. docs/physics.md has the long form of this note.
//
// Requirements
//   - A RigidBody's object and its descendants (down to the next RigidBody) move as one body:
//     their solid colliders form one compound shape whose children follow their transforms
//     every step. Colliders with no RigidBody above them are static.
//   - Poses computed by physics are written back to the transforms; a transform moved by game
//     code (its change count differs from what physics wrote) reaches Bullet before the next
//     step as a teleport. Velocities written by game code reach Bullet before the next step.
//   - Trigger enter / stay / exit and collision enter / exit after each step, in an order that
//     does not depend on memory addresses (see contact_tracker.h).
//   - The same scene and inputs give the same poses bit for bit.
//
// Assumptions
//   - Everything runs on the main thread; game callbacks never free scene objects while the
//     physics is delivering (destruction happens at the end of the frame).
//   - Components are never removed from a live object; objects are added, moved, activated,
//     deactivated and destroyed, and each of those is noticed (structure changes through
//     structureChanged(), collider values, enabled and activity flags through per-thread
//     counters, transforms by their change counts). One thread owns a world and its objects.
//
// Algorithm of one step
//   1. If the structure changed: walk the scene, give new colliders and bodies a record (and
//      an id, in scene order), re-home colliders whose body changed, drop vanished ones.
//   2. For each body: world membership (active object, kinematic switch with the
//      remove / change / re-add Bullet needs), compound children (enabled, shape, pose), a
//      teleport when game code moved it, velocities set since the last step, drag.
//      For each static collider: membership, shape and pose. Unless the structure or a counter
//      changed, only the transforms above static colliders are compared (each once) and only
//      the colliders below a moved one are looked at; an inactive body is skipped.
//   3. Bullet advances one fixed step.
//   4. Dynamic bodies write their poses and velocities back (not when Bullet left one exactly
//      where it was last written); triggers on bodies move with them; the broadphase is
//      brought up to date and every trigger ghost with an overlap recomputes its contacts, so
//      trigger overlaps describe the poses after the step.
//   5. Every contact manifold with a point at or below zero distance names a touching pair
//      (compound children found by their child index); the tracker diffs the pairs against
//      the last step and delivers the callbacks.
//
// A scene load builds a fresh Bullet world (its broadphase and solver caches otherwise keep
// history from the previous level, and runs would stop being reproducible).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/bullet_world.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/shapes.h"
#include "engine/physics_system.h"

namespace axle {

class RigidBody;
class Transform;

class BulletPhysics final : public PhysicsSystem {
 public:
  explicit BulletPhysics(Vec3 gravity = {0, -9.81f, 0});
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  void sceneLoaded(World& world) override;
  void structureChanged(World& world) override;
  void objectDestroyed(SceneObject& object) override;
  void step(World& world, float dt) override;
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               const RigidBody* ignore = nullptr) override;

  // The Bullet world underneath, for benchmarks that time Bullet's own step beside ours.
  btDiscreteDynamicsWorld& bulletWorld() { return bullet().world(); }
  // For benchmarks: while set, the time spent in Bullet's own step and ray tests is added up
  // here, the floor a frame's physics stands on. Null (the default) reads no clock.
  void timeBulletInto(std::chrono::steady_clock::duration* total) { bulletTime_ = total; }

 private:
  // Structure
  void syncStructure();
  void recordAll();
  ColliderRecord& recordFor(Collider& collider);
  BodyRecord& recordFor(RigidBody& body);
  void dropCollider(ColliderRecord& record);
  void dropBody(BodyRecord& record);
  // Whether `object` or one above it changed parent after move number `moves`.
  static bool movedSince(const SceneObject& object, std::uint64_t moves);
  void dropUnseen();
  void rehome(ColliderRecord& record, BodyRecord* owner);
  void detachChild(BodyRecord& body, ColliderRecord& record);
  void releaseBullet();
  void rebuildWorld();
  BulletWorld& bullet();

  // Before the step
  void prepareAll(float dt);
  void prepareBody(BodyRecord& body, float dt, bool lookAgain);
  // All: every static collider in full. Changed: a collider value or an object's activity
  // changed somewhere. Moved: nothing but transforms can have changed.
  enum class StaticLook { All, Changed, Moved };
  void prepareStatics(StaticLook look);
  static bool mayHaveChanged(const ColliderRecord& record);
  void watchStatics();
  void applySettings(BodyRecord& body);
  // Says whether any child was placed or taken out. `lookAgain`: collider values, enabled or
  // activity flags may have changed since the last step.
  bool syncChildren(BodyRecord& body, bool force, bool lookAgain);
  void lookAtChild(BodyRecord& body, ColliderRecord& record, bool force, bool& changed);
  void placeTrigger(BodyRecord& body, ColliderRecord& record, const Frame& frame, ColliderShape shape);
  bool placeChild(BodyRecord& body, ColliderRecord& record, const Frame& frame, ColliderShape shape);
  void rebuildBody(BodyRecord& body);
  void teleport(BodyRecord& body);
  void pushVelocities(BodyRecord& body, float dt);
  void prepareStatic(ColliderRecord& record);
  void placeOwnObject(ColliderRecord& record, const Frame& frame, ColliderShape shape);
  void buildOwnObject(ColliderRecord& record, ColliderShape shape);
  void setInWorld(ColliderRecord& record, bool inWorld);
  void listTrigger(ColliderRecord& record, bool inWorld);

  // After the step
  void writeBack(BodyRecord& body);
  void refreshTriggers();
  void collectContacts();
  bool shapePose(const ColliderRecord& r, btTransform& pose) const;
  bool withinContactOffset(const ColliderRecord& a, const ColliderRecord& b) const;
  ColliderRecord* colliderOf(const btCollisionObject& object, int childIndex) const;

  void warn(unsigned& warned, unsigned problem, const SceneObject& object, const char* what);

  Vec3 gravity_;
  World* world_ = nullptr;
  std::unique_ptr<BulletWorld> bullet_;
  bool structureDirty_ = true;
  std::uint64_t syncedMoves_ = 0;      // SceneObject::moves() at the last structure sync
  std::uint64_t syncedAdditions_ = 0;  // SceneObject::additions() then
  bool recordsStale_ = true;           // something may have been destroyed since
  // Scratch lists of a structure sync, kept so a sync after a destruction allocates nothing.
  std::vector<std::vector<ColliderRecord*>> collidersBefore_;
  std::vector<BodyRecord*> unseenBodies_;
  std::vector<ColliderRecord*> unseenColliders_;
  bool delivering_ = false;
  std::uint32_t nextId_ = 1;

  // Records in id order (which is scene order for what one sync found).
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<ColliderRecord*> statics_;
  // The bodies in the Bullet world, in id order. Only an inactive body is left out, and it
  // comes back through an activity change (a counted one), so the list changes only when
  // everything is looked at.
  std::vector<BodyRecord*> liveBodies_;

  // Change tracking. Collider values, enabled and activity flags report changes through
  // counters (Collider::changes, SceneObject::activityChanges); while those stand still and no
  // structure changed, a step only compares the change counts of the transforms above static
  // colliders (each transform once) and looks again at the colliders below one that changed.
  bool lookAll_ = true;  // look at every collider in full before the next step
  std::uint64_t colliderChanges_ = ~std::uint64_t{0};
  std::uint64_t activityChanges_ = ~std::uint64_t{0};
  struct Watched {
    const Transform* transform;
    std::uint64_t changes;
    std::uint32_t first, count;  // its static colliders in watchers_
  };
  std::vector<Watched> watched_;
  std::vector<ColliderRecord*> watchers_;
  std::vector<ColliderRecord*> followers_;  // static colliders whose shape follows others
  std::vector<std::pair<const Transform*, ColliderRecord*>> watchScratch_;
  std::vector<ColliderRecord*> movedStatics_;
  std::vector<ColliderRecord*> placedStatics_;  // statics whose box was set since the last step
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex_;
  std::unordered_map<const RigidBody*, BodyRecord*> bodyIndex_;
  ContactTracker contacts_;
  std::chrono::steady_clock::duration* bulletTime_ = nullptr;
};

}  // namespace axle
