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

// How far below a box's top a side-face contact still counts as the top: a lip a wheel rolls
// over. The boxes' own solver leaves a resting wheel a fraction of a millimetre deep; a wheel
// whose step ends a hair past a flush seam would otherwise meet the next box's side face first
// (its smallest overlap) and stop dead there, for good when it is driven by velocity.
constexpr btScalar kRoadLip = 0.05f;

const btBoxShape* roadBox(const btCollisionObjectWrapper& w) {
  if (!w.getCollisionObject()->isStaticObject()) return nullptr;
  if (!(w.getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK))
    return nullptr;
  const btCollisionShape* shape = w.getCollisionShape();
  return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape) : nullptr;
}

// Bullet's contact-added hook: turns a side-face contact at the lip of a road box into one on
// its top face, keeping the other body's deepest point.
bool rideOverSeam(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                  const btCollisionObjectWrapper* b, int, int) {
  const btBoxShape* boxOnB = roadBox(*b);
  const btBoxShape* box = boxOnB ? boxOnB : roadBox(*a);
  if (!box || (boxOnB && roadBox(*a))) return false;
  const btCollisionObjectWrapper& road = boxOnB ? *b : *a;
  const btTransform& frame = road.getWorldTransform();
  const btVector3 up = frame.getBasis().getColumn(1);
  const btVector3 away = boxOnB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;  // from the box out
  if (away.dot(up) > btScalar(0.7)) return false;
  const btScalar top = box->getHalfExtentsWithMargin().y();
  const btVector3 onBox = frame.invXform(boxOnB ? cp.m_positionWorldOnB : cp.m_positionWorldOnA);
  btVector3 other = frame.invXform(boxOnB ? cp.m_positionWorldOnA : cp.m_positionWorldOnB);
  if (onBox.y() < top - kRoadLip || other.y() < top - kRoadLip || other.y() > top) return false;
  const btScalar depth = other.y() - top;
  other.setY(top);
  const btVector3 onTop = frame(other);
  const btTransform& roadObject = road.getCollisionObject()->getWorldTransform();
  if (boxOnB) {
    cp.m_positionWorldOnB = onTop;
    cp.m_localPointB = roadObject.invXform(onTop);
    cp.m_normalWorldOnB = up;
  } else {
    cp.m_positionWorldOnA = onTop;
    cp.m_localPointA = roadObject.invXform(onTop);
    cp.m_normalWorldOnB = -up;
  }
  cp.m_distance1 = depth;
  return true;
}
}  // namespace

namespace group {
// The pair filter asks both sides, so one refusal is enough. A static solid (1) and a kinematic
// body (8) lack each other's bit and never pair, while a kinematic body and a static trigger (2)
// list each other. Groups that take the default leave the refusing to the other side.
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
  gContactAddedCallback = &rideOverSeam;  // the same function in every world and thread
  // Static pieces and triggers get their AABBs updated when the engine moves them.
  world_.setForceUpdateAllAabbs(false);
}

// world_ is declared after the broadphase, dispatcher and ghostPairs_, so it is destroyed first
// and can still use them to take out the objects left in it. Those objects must be alive at that
// point.
BulletWorld::~BulletWorld() = default;

void BulletWorld::add(btCollisionObject& object, int g) {
  world_.addCollisionObject(&object, g, group::maskOf(g));
  // Bullet's first box is the shape's alone; every later one has the contact threshold around
  // it. Give it at once, so a collider placed once meets rays and pairs as one moved since.
  world_.updateSingleAabb(&object);
}

void BulletWorld::treatTopAsRoad(btCollisionObject& object) {
  object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

// addRigidBody also applies the world's gravity and lists a non-static body for simulation. Passed
// as a plain btCollisionObject, a rigid body would take the other overload and miss both.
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
  // Set only around this dispatch: it makes nearCallback let ghost pairs through, and the reset
  // below keeps them out of the next step's own pass.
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
  // Bullet's bookkeeping goes first, because note reads the ghost's overlap count after the
  // change. Either proxy, or both, may be a ghost.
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
  // The list stays sorted by id, so the refresh order does not depend on the order in which pairs
  // appear. With ids 2 and 5 listed, ghost 4 goes between them on its first overlap, is left alone
  // on further ones, and is erased when its last overlap ends.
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
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    if (!rayBoxes(*object))
      btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                      object->getWorldTransform(), result);
    return true;
  }
  // Boxes, alone or as every child of a compound, get an exact slab test: Bullet's convex ray
  // test loses its way on long boxes (a strip 80 m long is missed or hit centimetres off past
  // its middle). False when the object holds another shape.
  bool rayBoxes(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      rayBox(object, static_cast<const btBoxShape&>(*shape), object.getWorldTransform(), -1);
      return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      rayBox(object, static_cast<const btBoxShape&>(*compound.getChildShape(i)),
             object.getWorldTransform() * compound.getChildTransform(i), i);
    return true;
  }
  // A ray starting inside the box does not hit it.
  void rayBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& pose, int child) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 from = pose.invXform(fromPose.getOrigin());
    const btVector3 along = pose.invXform(toPose.getOrigin()) - from;
    btScalar enter = 0, leave = 1;
    int face = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      if (from[i] < -half[i] || from[i] > half[i]) inside = false;
      if (along[i] == btScalar(0)) {
        if (from[i] < -half[i] || from[i] > half[i]) return;
        continue;
      }
      btScalar near = (-half[i] - from[i]) / along[i];
      btScalar far = (half[i] - from[i]) / along[i];
      if (near > far) std::swap(near, far);
      if (near > enter) {
        enter = near;
        face = i;
      }
      leave = std::min(leave, far);
      if (enter > leave) return;
    }
    if (inside || face < 0 || enter >= result.m_closestHitFraction) return;
    btVector3 normal(0, 0, 0);
    normal[face] = along[face] > 0 ? btScalar(-1) : btScalar(1);
    btCollisionWorld::LocalShapeInfo part;
    part.m_shapePart = -1;
    part.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &part : nullptr, pose.getBasis() * normal,
                                         enter);
    result.addSingleResult(hit, true);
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
  // Bullet's broadphase keeps its proxies in two trees, and a ray has to visit both. All rays
  // share rayStack_, so a result callback must not cast another ray on this world.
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
  // Static colliders all carry -1, which must not count as a shared body; for them the masks alone
  // decide. Two objects of body 3 are refused, bodies 3 and 7 may pair.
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
    // Overlapping ghosts each hold the pair in their own cache. For ids 4 and 9, the pass of 4
    // computes it and the pass of 9 sees the lower id and leaves.
    if (tagOf(*other).id < tagOf(*self.ghostPass).id) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace axle
