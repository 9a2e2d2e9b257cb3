// One Bullet dynamics world with the settings the engine relies on: collision groups that
// keep static pieces from pairing with each other, no pairs within one rigid body, ghost
// objects for triggers (their pairs are refreshed after each step, not during it), and no
// automatic AABB updates of objects that do not move on their own.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace axle {

// Broadphase groups: which kinds of collision objects may pair.
namespace group {
inline constexpr int kStaticSolid = 1 << 0;
inline constexpr int kStaticTrigger = 1 << 1;
inline constexpr int kDynamic = 1 << 2;
inline constexpr int kKinematic = 1 << 3;
inline constexpr int kBodyTrigger = 1 << 4;
inline constexpr int kRay = 1 << 5;
// Pairs that no rule reports (static with static, kinematic with static solids or with
// kinematic bodies) are never formed.
int maskOf(int group);
}  // namespace group

// What a collision object stands for, kept in its user indices.
enum class ObjectRole { Collider = 0, BodyCompound = 1 };
struct ObjectTag {
  ObjectRole role = ObjectRole::Collider;
  int body = -1;         // id of the owning rigid body, -1 for static colliders
  std::uint32_t id = 0;  // collider id (role Collider) or body id (role BodyCompound)
};
void tagObject(btCollisionObject& object, ObjectTag tag, void* owner);
ObjectTag tagOf(const btCollisionObject& object);

class BulletWorld {
 public:
  explicit BulletWorld(Vec3 gravity);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  btDiscreteDynamicsWorld& world() { return world_; }
  btCollisionDispatcher& dispatcher() { return dispatcher_; }
  void add(btCollisionObject& object, int group);
  void add(btRigidBody& body, int group);
  // Marks a static solid whose box top is a road: a moving body that meets one of its side
  // faces within a wheel's lip of the top (a flush seam between two ground boxes) is held up
  // by the top face instead of stopped by the side one.
  static void treatTopAsRoad(btCollisionObject& object);

  // After a step: moves the broadphase to the objects' current AABBs, then recomputes the
  // contacts of every trigger ghost that overlaps something (in collider id order), so their
  // overlaps describe the poses after the step.
  void refreshPairs();
  void refreshGhosts();
  // Marks an object as moved in this pass without moving it: its broadphase box stays where it
  // is, in the tree of moving objects (a box that has not moved for two passes goes to the tree
  // of still ones, and moving it out of there again frees and allocates nodes).
  void restage(btCollisionObject& object);

  // btCollisionWorld::rayTest: the same candidates in the same order, each given Bullet's own
  // test against its shape, but through a stack kept from ray to ray (Bullet's broadphase
  // builds one on the heap for every ray).
  void rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result);

 private:
  class Dispatcher : public btCollisionDispatcher {
   public:
    using btCollisionDispatcher::btCollisionDispatcher;
    const btCollisionObject* ghostPass = nullptr;
  };
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  // Bullet's ghost bookkeeping, also keeping the list of ghosts with at least one pair, so
  // the pass after a step skips the others without looking at them.
  class GhostPairs : public btGhostPairCallback {
   public:
    GhostPairs();
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    struct Touched {
      std::uint32_t id;
      btPairCachingGhostObject* ghost;
    };
    std::vector<Touched> touched;  // in id order

   private:
    void note(btBroadphaseProxy* proxy);
  };
  void refreshGhost(btPairCachingGhostObject& ghost);

  // Pools sized for a level, not Bullet's 4096 of each (9 MB resident): the fifty levels, driven
  // for a minute each, peak at 9 manifolds and 17 collision algorithms. Every element of a pool
  // is written when the world is made, so room goes straight onto the start-up's page faults.
  // A pool that runs out falls back to the heap.
  static btDefaultCollisionConstructionInfo poolSizes();
  btDefaultCollisionConfiguration config_{poolSizes()};
  Dispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  // Bullet's solver with its scratch pools sized for a level's contacts up front; they would
  // otherwise grow on the heap at each new peak of contacts during a race.
  class Solver : public btSequentialImpulseConstraintSolver {
   public:
    Solver();
  };
  Solver solver_;
  PairFilter filter_;
  GhostPairs ghostPairs_;
  btDiscreteDynamicsWorld world_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace axle
