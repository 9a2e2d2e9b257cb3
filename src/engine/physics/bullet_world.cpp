#include "engine/physics/bullet_world.h"

#include <LinearMath/btQuickprof.h>

#include <algorithm>

#include "engine/physics/bullet_memory.h"
#include "engine/physics/shapes.h"

namespace axle {

namespace {
// Bullet's own profiler reads a clock at every zone of every step; nothing here reads it.
void noZoneEnter(const char*) {}
void noZoneLeave() {}
}  // namespace

namespace group {
int maskOf(int g) {
  constexpr int kAll = kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger | kRay;
  switch (g) {
    case kStaticSolid:
      return kDynamic | kBodyTrigger | kRay;
    case kStaticTrigger:
      return kDynamic | kKinematic | kBodyTrigger | kRay;
    case kKinematic:
      return kStaticTrigger | kDynamic | kBodyTrigger | kRay;
    default:
      return kAll;
  }
}
}  // namespace group

void tagObject(btCollisionObject& object, ObjectTag tag, void* owner) {
  object.setUserIndex(tag.body);
  object.setUserIndex2(static_cast<int>(tag.role));
  object.setUserIndex3(static_cast<int>(tag.id));
  object.setUserPointer(owner);
}

ObjectTag tagOf(const btCollisionObject& object) {
  return {static_cast<ObjectRole>(object.getUserIndex2()), object.getUserIndex(),
          static_cast<std::uint32_t>(object.getUserIndex3())};
}

btDefaultCollisionConstructionInfo BulletWorld::poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

BulletWorld::Solver::Solver() {
  // The fifty levels peak at 9 manifolds of at most 4 points: room for many times that.
  constexpr int kContacts = 256;
  m_tmpSolverBodyPool.reserve(64);
  m_tmpSolverContactConstraintPool.reserve(kContacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
  m_orderTmpConstraintPool.reserve(kContacts);
  m_orderFrictionConstraintPool.reserve(2 * kContacts);
}

BulletWorld::BulletWorld(Vec3 gravity)
    : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  static_cast<void>(bulletMemoryRecycled());  // links the recycling in; it took over before main()
  btSetCustomEnterProfileZoneFunc(&noZoneEnter);
  btSetCustomLeaveProfileZoneFunc(&noZoneLeave);
  dispatcher_.setNearCallback(&BulletWorld::nearCallback);
  btOverlappingPairCache* pairs = broadphase_.getOverlappingPairCache();
  pairs->setOverlapFilterCallback(&filter_);
  pairs->setInternalGhostPairCallback(&ghostPairs_);
  world_.setGravity(toBt(gravity));
  // Static pieces and triggers get their AABBs updated when the engine moves them.
  world_.setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::add(btCollisionObject& object, int g) {
  world_.addCollisionObject(&object, g, group::maskOf(g));
}

void BulletWorld::add(btRigidBody& body, int g) { world_.addRigidBody(&body, g, group::maskOf(g)); }

void BulletWorld::refreshPairs() { broadphase_.calculateOverlappingPairs(&dispatcher_); }

void BulletWorld::restage(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (proxy) broadphase_.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, &dispatcher_);
}

void BulletWorld::refreshGhosts() {
  // By index: a refresh computes contacts and never adds or removes pairs, but stay safe.
  for (std::size_t i = 0; i < ghostPairs_.touched.size(); ++i) refreshGhost(*ghostPairs_.touched[i].ghost);
}

void BulletWorld::refreshGhost(btPairCachingGhostObject& ghost) {
  btHashedOverlappingPairCache* pairs = ghost.getOverlappingPairCache();
  if (pairs->getNumOverlappingPairs() == 0) return;
  dispatcher_.ghostPass = &ghost;
  dispatcher_.dispatchAllCollisionPairs(pairs, world_.getDispatchInfo(), &dispatcher_);
  dispatcher_.ghostPass = nullptr;
}

namespace {
// Room for the trigger ghosts a level overlaps at once before the list would grow.
constexpr std::size_t kReservedGhosts = 64;
}  // namespace

BulletWorld::GhostPairs::GhostPairs() { touched.reserve(kReservedGhosts); }

btBroadphasePair* BulletWorld::GhostPairs::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                              btBroadphaseProxy* proxy1) {
  btGhostPairCallback::addOverlappingPair(proxy0, proxy1);
  note(proxy0);
  note(proxy1);
  return nullptr;
}

void* BulletWorld::GhostPairs::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                                     btDispatcher* dispatcher) {
  btGhostPairCallback::removeOverlappingPair(proxy0, proxy1, dispatcher);
  note(proxy0);
  note(proxy1);
  return nullptr;
}

// Every ghost here is a trigger's btPairCachingGhostObject.
void BulletWorld::GhostPairs::note(btBroadphaseProxy* proxy) {
  btGhostObject* ghost = btGhostObject::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
  if (!ghost) return;
  const std::uint32_t id = tagOf(*ghost).id;
  auto at = std::lower_bound(touched.begin(), touched.end(), id,
                             [](const Touched& t, std::uint32_t i) { return t.id < i; });
  const bool listed = at != touched.end() && at->ghost == ghost;
  const bool overlaps = ghost->getNumOverlappingObjects() > 0;
  if (overlaps && !listed) touched.insert(at, {id, static_cast<btPairCachingGhostObject*>(ghost)});
  if (!overlaps && listed) touched.erase(at);
}

namespace {
// What the world's ray test hands the broadphase: a candidate whose filter passes gets the exact
// test against its shape; once a hit at the very origin is found the rest are skipped.
struct RayCandidates : btBroadphaseRayCallback {
  RayCandidates(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
      : result(callback) {
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btVector3 direction = to - from;
    direction.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (result.needsCollision(object->getBroadphaseHandle()))
      btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                      object->getWorldTransform(), result);
    return true;
  }
  btTransform fromPose, toPose;
  btCollisionWorld::RayResultCallback& result;
};

struct RayLeaves : btDbvt::ICollide {
  explicit RayLeaves(btBroadphaseRayCallback& c) : candidates(c) {}
  using btDbvt::ICollide::Process;
  void Process(const btDbvtNode* leaf) override { candidates.process(static_cast<btDbvtProxy*>(leaf->data)); }
  btBroadphaseRayCallback& candidates;
};
}  // namespace

void BulletWorld::rayTest(const btVector3& from, const btVector3& to,
                          btCollisionWorld::RayResultCallback& result) {
  RayCandidates candidates(from, to, result);
  RayLeaves leaves(candidates);
  const btVector3 none(0, 0, 0);  // a ray, not a swept box
  for (const btDbvt& set : broadphase_.m_sets)
    set.rayTestInternal(set.m_root, from, to, candidates.m_rayDirectionInverse, candidates.m_signs,
                        candidates.m_lambda_max, none, none, rayStack_, leaves);
}

bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const int bodyA = tagOf(*static_cast<const btCollisionObject*>(a->m_clientObject)).body;
  const int bodyB = tagOf(*static_cast<const btCollisionObject*>(b->m_clientObject)).body;
  return bodyA < 0 || bodyA != bodyB;
}

// The world's own pass computes solid contacts only; trigger ghosts are refreshed after the
// step, where a pair of two ghosts is computed once, by the ghost with the lower id.
void BulletWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                               const btDispatcherInfo& info) {
  const auto& self = static_cast<const Dispatcher&>(dispatcher);
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool ghostA = a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
  const bool ghostB = b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
  if (!self.ghostPass) {
    if (ghostA || ghostB) return;
  } else if (ghostA && ghostB) {
    const btCollisionObject* other = a == self.ghostPass ? b : a;
    if (tagOf(*other).id < tagOf(*self.ghostPass).id) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace axle
