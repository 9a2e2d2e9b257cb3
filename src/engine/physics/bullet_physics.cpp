#include "engine/physics/bullet_physics.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/bullet_memory.h"
#include "engine/physics/shapes.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

namespace {
constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};
// A manifold point at or below this distance is a touch.
constexpr float kTouchDistance = 0.0f;
// A solid pair that touches goes on touching until its colliders are further apart than this.
// Box pairs report no points once they part by a hair, and a wheel box driven up a plank is
// lifted that hair clear by the solver every few steps: without the offset the car would leave
// the plank (and start its ramp flight) four times on the way up.
constexpr btScalar kContactOffset = 0.02f;

// Problems reported once per record.
enum Problem : unsigned { kBadMass = 1, kBadDrag = 2, kBadVelocity = 4, kBadPose = 8 };

// Packs the position axes into bits 0 to 2 and the rotation axes into bits 3 to 5, so one compare
// finds a changed freeze. Freezing position Y and rotation X gives 2 + 8 = 10.
unsigned freezeBits(const RigidBody& rb) {
  return (rb.freezePositionX ? 1u : 0u) | (rb.freezePositionY ? 2u : 0u) | (rb.freezePositionZ ? 4u : 0u) |
         (rb.freezeRotationX ? 8u : 0u) | (rb.freezeRotationY ? 16u : 0u) | (rb.freezeRotationZ ? 32u : 0u);
}

// Turns the low three bits into multipliers, 0 for a frozen axis and 1 for a free one. Freeze bits
// 10 give (1, 0, 1) for position, and 10 >> 3 = 1 gives (0, 1, 1) for rotation.
btVector3 factors(unsigned bits) {
  return {bits & 1u ? 0.0f : 1.0f, bits & 2u ? 0.0f : 1.0f, bits & 4u ? 0.0f : 1.0f};
}

btTransform poseOf(const Frame& f) { return btTransform(toBt(f.rotation), toBt(f.position)); }

bool finite(const Frame& f) {
  return isFinite(f.position) && isFinite(f.scale) && std::isfinite(f.rotation.x) &&
         std::isfinite(f.rotation.y) && std::isfinite(f.rotation.z) && std::isfinite(f.rotation.w);
}

// Removes from the end, so no child is moved into a freed slot. The shapes belong to the collider
// records and outlive this; the compound only pointed at them.
void emptyCompound(BodyRecord& body) {
  while (body.compound.getNumChildShapes() > 0)
    body.compound.removeChildShapeByIndex(body.compound.getNumChildShapes() - 1);
  for (ColliderRecord* r : body.children) r->childIndex = -1;
  body.children.clear();
}

// The list owns the record, so this destroys it; other pointers to it must be gone by then.
template <class T>
void eraseRecord(std::vector<std::unique_ptr<T>>& list, const T& record) {
  std::erase_if(list, [&](const std::unique_ptr<T>& p) { return p.get() == &record; });
}
}  // namespace

// The Bullet world is made on first use: a scene load replaces it anyway, and each one
// allocates and clears its collision pools.
BulletPhysics::BulletPhysics(Vec3 gravity) : gravity_(gravity) {}

// Bodies and collider objects have to leave the world while it still exists, so the records are
// stripped first.
BulletPhysics::~BulletPhysics() {
  releaseBullet();
  bullet_.reset();
}

// ---------------------------------------------------------------------------------------
// Structure

void BulletPhysics::sceneLoaded(World& world) {
  world_ = &world;
  rebuildWorld();
  structureDirty_ = true;
  recordsStale_ = true;
  prepareAll(0);
  reserveBulletBlocks();  // the scene's own objects are made: room for what its race adds
}

void BulletPhysics::structureChanged(World& world) {
  recordsStale_ |= world_ != &world;
  world_ = &world;
  structureDirty_ = true;
}

void BulletPhysics::objectDestroyed(SceneObject& object) {
  lookAll_ = true;  // its transform may be watched for a static collider below it
  recordsStale_ = true;
  for (const auto& c : object.components()) {
    if (auto* rb = componentAs<RigidBody>(c.get())) {
      if (auto it = bodyIndex_.find(rb); it != bodyIndex_.end()) dropBody(*it->second);
    } else if (auto* collider = componentAs<Collider>(c.get())) {
      if (auto it = colliderIndex_.find(collider); it != colliderIndex_.end()) dropCollider(*it->second);
    }
  }
}

// Makes the record at first sight and finds the same one afterwards. Ids rise from a counter
// shared with the bodies, which keeps colliders_ in id order; the list owns the record and the
// index only points to it.
ColliderRecord& BulletPhysics::recordFor(Collider& collider) {
  auto [it, added] = colliderIndex_.try_emplace(&collider, nullptr);
  if (added) {
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->owner = &collider.object();
    record->id = nextId_++;
    it->second = record.get();
    colliders_.push_back(std::move(record));
  }
  return *it->second;
}

BodyRecord& BulletPhysics::recordFor(RigidBody& rb) {
  auto [it, added] = bodyIndex_.try_emplace(&rb, nullptr);
  if (added) {
    auto record = std::make_unique<BodyRecord>();
    record->rb = &rb;
    record->id = nextId_++;
    it->second = record.get();
    bodies_.push_back(std::move(record));
  }
  return *it->second;
}

void BulletPhysics::syncStructure() {
  if (!structureDirty_ || !world_ || delivering_) return;
  structureDirty_ = false;
  lookAll_ = true;
  const std::uint64_t movesBefore = syncedMoves_;
  syncedMoves_ = SceneObject::moves();
  // With nothing added or destroyed since, only objects changed parents: the records stand,
  // and only colliders below a moved object can have another body.
  const bool onlyMoves = !recordsStale_ && SceneObject::additions() == syncedAdditions_;
  recordsStale_ = false;
  syncedAdditions_ = SceneObject::additions();
  if (!onlyMoves) recordAll();

  // Each body's last collider list, swapped out so both lists keep their storage.
  std::vector<std::vector<ColliderRecord*>>& before = collidersBefore_;
  if (before.size() < bodies_.size()) before.resize(bodies_.size());
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    before[i].swap(bodies_[i]->colliders);
    bodies_[i]->colliders.clear();
  }
  statics_.clear();
  for (auto& r : colliders_) {
    const bool moved = movedSince(*r->owner, movesBefore);
    BodyRecord* owner = r->body;
    if (moved || !onlyMoves) {
      const RigidBody* rb = r->collider->object().getComponentInParent<RigidBody>(true);
      owner = rb ? bodyIndex_.at(rb) : nullptr;
    }
    if (owner != r->body) rehome(*r, owner);
    // The change counts along a chain tell a move only while the chain is the same objects.
    if (owner || moved) r->stamp = kNoStamp;
    (owner ? owner->colliders : statics_).push_back(r.get());
  }
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i]->colliders != before[i]) bodies_[i]->rebuild = true;
}

// A record for every collider and body in the scene; those of vanished ones are dropped.
void BulletPhysics::recordAll() {
  for (auto& r : colliders_) r->seen = false;
  for (auto& b : bodies_) b->seen = false;
  world_->forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      if (auto* rb = componentAs<RigidBody>(c.get())) recordFor(*rb).seen = true;
      if (auto* collider = componentAs<Collider>(c.get())) recordFor(*collider).seen = true;
    }
  });
  dropUnseen();
}

bool BulletPhysics::movedSince(const SceneObject& object, std::uint64_t moves) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->movedAt() > moves) return true;
  return false;
}

// Collects first and drops afterwards, because dropping erases from the lists being walked.
void BulletPhysics::dropUnseen() {
  std::vector<BodyRecord*>& bodies = unseenBodies_;
  bodies.clear();
  for (auto& b : bodies_)
    if (!b->seen) bodies.push_back(b.get());
  // Leaves the body's colliders with a null body, so the second pass cannot reach into a destroyed
  // record.
  for (BodyRecord* b : bodies) dropBody(*b);
  std::vector<ColliderRecord*>& colliders = unseenColliders_;
  colliders.clear();
  for (auto& r : colliders_)
    if (!r->seen) colliders.push_back(r.get());
  for (ColliderRecord* r : colliders) dropCollider(*r);
}

// Moves a collider to another body, or to or from the statics. Its object is freed and not reused,
// since its flags, collision group and tag depend on the owner.
void BulletPhysics::rehome(ColliderRecord& record, BodyRecord* owner) {
  if (record.body && record.childIndex >= 0) detachChild(*record.body, record);
  // Needs record.body to be the old owner still, because this takes a trigger off that body's
  // list.
  setInWorld(record, false);
  record.object.reset();
  record.btShape.reset();
  record.body = owner;
  if (owner) owner->rebuild = true;
}

void BulletPhysics::detachChild(BodyRecord& body, ColliderRecord& record) {
  // Bullet moves the last child into the freed slot.
  const int i = record.childIndex;
  body.compound.removeChildShapeByIndex(i);
  // Repeats Bullet's move in our own list: with A, B, C and i = 0, C lands in slot 0 and its
  // childIndex becomes 0.
  body.children[static_cast<std::size_t>(i)] = body.children.back();
  body.children[static_cast<std::size_t>(i)]->childIndex = i;
  body.children.pop_back();
  // Has to come last: if the record was itself the last child, the lines above have just set its
  // index back to i.
  record.childIndex = -1;
  // The inertia is worked out from the children, and a compound left with none is swapped for the
  // empty shape; both are done in rebuildBody().
  body.rebuild = true;
}

void BulletPhysics::dropCollider(ColliderRecord& record) {
  contacts_.forget(record);
  if (BodyRecord* body = record.body) {
    if (record.childIndex >= 0) detachChild(*body, record);
    std::erase(body->colliders, &record);
  }
  setInWorld(record, false);
  std::erase(statics_, &record);
  std::erase(placedStatics_, &record);
  colliderIndex_.erase(record.collider);
  eraseRecord(colliders_, record);
}

void BulletPhysics::dropBody(BodyRecord& body) {
  if (body.inWorld) bullet().world().removeRigidBody(body.body.get());
  for (ColliderRecord* r : body.colliders) {
    setInWorld(*r, false);
    r->object.reset();
    r->body = nullptr;
    r->stamp = kNoStamp;
  }
  emptyCompound(body);
  for (ColliderRecord* r : body.colliders) r->btShape.reset();
  structureDirty_ = true;  // surviving colliders become static
  recordsStale_ = true;
  std::erase(liveBodies_, &body);
  bodyIndex_.erase(body.rb);
  eraseRecord(bodies_, body);
}

// Frees the Bullet side of each record but keeps the records and their ids. The rebuild flags and
// cleared stamps make the next prepare build everything again in whichever world exists then.
void BulletPhysics::releaseBullet() {
  // Without this, bullet() below would make a world just to empty it.
  if (!bullet_) return;
  lookAll_ = true;
  liveBodies_.clear();
  btDiscreteDynamicsWorld& w = bullet().world();
  for (auto& b : bodies_) {
    if (b->inWorld) w.removeRigidBody(b->body.get());
    b->inWorld = false;
    emptyCompound(*b);
    b->body.reset();
    b->rebuild = true;
  }
  for (auto& r : colliders_) {
    setInWorld(*r, false);
    r->object.reset();
    r->btShape.reset();
    r->stamp = kNoStamp;
  }
}

void BulletPhysics::rebuildWorld() {
  releaseBullet();
  bullet_.reset();  // the next use makes a fresh one
}

BulletWorld& BulletPhysics::bullet() {
  if (!bullet_) bullet_ = std::make_unique<BulletWorld>(gravity_);
  return *bullet_;
}

// ---------------------------------------------------------------------------------------
// Before the step

void BulletPhysics::prepareAll(float dt) {
  syncStructure();
  const bool countersMoved =
      Collider::changes() != colliderChanges_ || SceneObject::activityChanges() != activityChanges_;
  const bool lookAgain = lookAll_ || countersMoved;
  colliderChanges_ = Collider::changes();
  activityChanges_ = SceneObject::activityChanges();
  if (lookAgain) {
    liveBodies_.clear();
    for (auto& b : bodies_) {
      prepareBody(*b, dt, true);
      if (b->inWorld) liveBodies_.push_back(b.get());
    }
  } else {
    for (BodyRecord* b : liveBodies_) prepareBody(*b, dt, false);
  }
  prepareStatics(lookAll_ ? StaticLook::All : countersMoved ? StaticLook::Changed : StaticLook::Moved);
  lookAll_ = false;
}

void BulletPhysics::prepareBody(BodyRecord& body, float dt, bool lookAgain) {
  SceneObject& object = body.rb->object();
  applySettings(body);
  // The stamp was saved when physics last read or wrote the pose, so a difference means that
  // something else moved the body or an object above it.
  const bool teleported = chainStamp(object, nullptr) != body.writtenStamp;
  // A moved or rebuilding body looks at all its colliders, even when their own stamps match,
  // because those stamps stop at the body.
  const bool childrenChanged = syncChildren(body, teleported || body.rebuild, lookAgain);
  // The colliders were handled before this test, so the triggers of a body that is switched off
  // have already left the world.
  if (!object.activeInHierarchy()) {
    if (body.inWorld) bullet().world().removeRigidBody(body.body.get());
    body.inWorld = false;
    return;
  }
  if (body.rebuild || !body.inWorld) {
    rebuildBody(body);
  } else {
    // Placing or removing a child leaves the compound's bounds stale; nothing else does.
    if (childrenChanged) body.compound.recalculateLocalAabb();
    if (teleported) teleport(body);
  }
  pushVelocities(body, dt);
}

void BulletPhysics::applySettings(BodyRecord& body) {
  const RigidBody& rb = *body.rb;
  float mass = rb.mass;
  // Written as !(mass > 0) so that NaN is caught as well. The replacement 1 is what the record
  // keeps, so a mass that stays bad does not cause a rebuild every step.
  if (!(mass > 0) || !std::isfinite(mass)) {
    warn(body.warned, kBadMass, rb.object(), "RigidBody mass must be a number above 0; using 1");
    mass = 1.0f;
  }
  const unsigned freeze = freezeBits(rb);
  // These values reach Bullet only in a rebuild. Drag is not compared, because pushVelocities()
  // reads it each time.
  if (rb.isKinematic != body.kinematic || mass != body.mass || rb.useGravity != body.useGravity ||
      freeze != body.freeze)
    body.rebuild = true;
  body.kinematic = rb.isKinematic;
  body.mass = mass;
  body.useGravity = rb.useGravity;
  body.freeze = freeze;
}

// Returns whether a collider was placed or taken out of the compound. The quick test relies on
// what the last full look stored; a collider whose shape follows others, or whose pose was not a
// number, never passes it and is looked at every time.
bool BulletPhysics::syncChildren(BodyRecord& body, bool force, bool lookAgain) {
  const SceneObject& top = body.rb->object();
  bool changed = false;
  for (ColliderRecord* r : body.colliders) {
    // With no collider value, flag or activity changed, only a move below the body matters.
    if (!force && !lookAgain && r->settled && !r->followsOthers &&
        (!r->wanted || chainStamp(*r->owner, &top) == r->stamp))
      continue;
    lookAtChild(body, *r, force, changed);
  }
  return changed;
}

// Brings one collider up to date: first it is taken out of wherever it no longer belongs, then it
// is placed again, but only if something differs or the caller forces it.
void BulletPhysics::lookAtChild(BodyRecord& body, ColliderRecord& r, bool force, bool& changed) {
  const SceneObject& top = body.rb->object();
  const Collider& c = *r.collider;
  const bool want = c.enabled() && r.owner->activeInHierarchy();
  const bool trigger = c.isTrigger();
  r.wanted = want;
  r.settled = true;
  r.followsOthers = c.shapeFollowsOthers();
  if (r.childIndex >= 0 && (!want || trigger)) {
    detachChild(body, r);
    changed = true;
  }
  // A solid collider takes part through the compound, so its own object must not stay in the world
  // beside it.
  if (r.object && (!want || !trigger)) setInWorld(r, false);
  if (r.object && !trigger) r.object.reset();  // a trigger that turned solid
  if (!want) return;
  const ColliderShape shape = c.shape();
  const std::uint64_t stamp = chainStamp(*r.owner, &top);
  // Catches a collider just switched on again: its stamp and shape may match the record although
  // it is nowhere in the world.
  const bool placed = trigger ? r.inWorld : r.childIndex >= 0;
  if (!force && placed && stamp == r.stamp && shape == r.shape && c.center() == r.center &&
      trigger == r.trigger)
    return;
  const Frame frame = frameBelow(*r.owner, &top);
  if (!finite(frame)) {
    warn(r.warned, kBadPose, *r.owner, "collider pose is not a number; keeping the last one");
    r.settled = false;  // tried again every step
    return;
  }
  r.stamp = stamp;
  changed = true;
  if (trigger) {
    placeTrigger(body, r, frame, shape);
  } else if (!placeChild(body, r, frame, shape)) {
    // The compound has no usable shape for it yet; prepareBody() sees the flag right after the
    // colliders are done.
    body.rebuild = true;
  }
}

void BulletPhysics::placeTrigger(BodyRecord& body, ColliderRecord& record, const Frame& frame,
                                 ColliderShape shape) {
  placeOwnObject(record, frame, shape);
  const SceneObject& top = body.rb->object();
  const Frame world = frameBelow(top, nullptr);
  // record.local is relative to the body, so the world pose is the body's pose times it, as in
  // refreshTriggers().
  record.object->setWorldTransform(poseOf(world) * record.local);
  if (record.inWorld) bullet().world().updateSingleAabb(record.object.get());
  setInWorld(record, top.activeInHierarchy());
}

// Returns false when the compound has to be rebuilt for it.
bool BulletPhysics::placeChild(BodyRecord& body, ColliderRecord& record, const Frame& frame,
                               ColliderShape shape) {
  const Placement p = placeCollider(frame, *record.collider, shape);
  // Both comparisons need the old values, which the lines below overwrite.
  const bool sameKind = shape.kind == record.shape.kind;
  const bool resized = !(p.extents == record.extents);
  // Stored before the early returns, because rebuildBody() builds the child from these fields.
  record.local = p.transform;
  record.shape = shape;
  record.extents = p.extents;
  record.center = record.collider->center();
  record.trigger = false;
  if (record.childIndex < 0 || body.rebuild || !sameKind) return false;
  if (resized && !resizeShape(*record.btShape, shape.kind, p.extents)) return false;
  // The false leaves the compound's bounds alone; prepareBody() works them out once after all
  // children.
  body.compound.updateChildTransform(record.childIndex, record.local, false);
  return true;
}

// Takes the body out of the world, fills the compound from the records and adds the body again,
// since Bullet expects mass and shape to change outside the world. The btRigidBody itself is kept,
// and with it its tag and user pointer.
void BulletPhysics::rebuildBody(BodyRecord& body) {
  btDiscreteDynamicsWorld& w = bullet().world();
  if (body.inWorld) w.removeRigidBody(body.body.get());
  body.inWorld = false;
  emptyCompound(body);
  for (ColliderRecord* r : body.colliders) {
    // A stamp of kNoStamp means that no pose has been accepted since it was cleared, so such a
    // collider is left out.
    if (!r->collider->isActiveAndEnabled() || r->collider->isTrigger() || r->stamp == kNoStamp) continue;
    r->btShape = makeShape(r->shape.kind, r->extents);
    // The list and the compound must use the same indexes: colliderOf() turns Bullet's child index
    // back into a record with them.
    r->childIndex = static_cast<int>(body.children.size());
    body.compound.addChildShape(r->local, r->btShape.get());
    body.children.push_back(r);
  }
  body.compound.recalculateLocalAabb();
  btCollisionShape* shape =
      body.children.empty() ? static_cast<btCollisionShape*>(&body.empty) : &body.compound;
  if (!body.body) {
    body.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
    tagObject(*body.body, {ObjectRole::BodyCompound, static_cast<int>(body.id), body.id}, &body);
    // Bullet puts slow bodies to sleep, and setting a velocity does not wake them, so sleeping is
    // turned off.
    body.body->setActivationState(DISABLE_DEACTIVATION);
  }
  btRigidBody& b = *body.body;
  b.setCollisionShape(shape);
  btVector3 inertia(0, 0, 0);
  if (body.kinematic) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0, inertia);
  } else {
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Without children the inertia stays zero, which Bullet takes as a body that torque cannot
    // turn.
    if (!body.children.empty()) body.compound.calculateLocalInertia(body.mass, inertia);
    b.setMassProps(body.mass, inertia);
  }
  // Otherwise adding the body to the world would overwrite its gravity with the world's.
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Has to follow setMassProps(), as Bullet stores gravity as a force scaled by the mass.
  b.setGravity(body.useGravity && !body.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
  b.setLinearFactor(factors(body.freeze));
  b.setAngularFactor(factors(body.freeze >> 3));
  teleport(body);
  // writeBack() stored the last step's velocities in the component, so a rebuild does not stop a
  // moving body. The factors hold frozen axes at 0.
  const RigidBody& rb = *body.rb;
  const bool moving = !body.kinematic;
  b.setLinearVelocity(moving ? toBt(rb.velocity()) * b.getLinearFactor() : btVector3(0, 0, 0));
  // The component uses degrees per second and Bullet radians: 180 becomes about 3.14.
  b.setAngularVelocity(moving ? toBt(rb.angularVelocity() * kDeg2Rad) * b.getAngularFactor()
                              : btVector3(0, 0, 0));
  bullet().add(b, body.kinematic ? group::kKinematic : group::kDynamic);
  body.inWorld = true;
  body.rebuild = false;
}

// Sets Bullet's pose from the transform chain. The stamp is saved before the pose is checked, so a
// pose that is not a number is not tried again until something moves.
void BulletPhysics::teleport(BodyRecord& body) {
  SceneObject& object = body.rb->object();
  const Frame f = frameBelow(object, nullptr);
  body.writtenStamp = chainStamp(object, nullptr);
  body.teleported = true;  // written back after the step even if Bullet keeps the last pose
  if (!finite(f)) {
    warn(body.warned, kBadPose, object, "RigidBody pose is not a number; keeping the last one");
    return;
  }
  btRigidBody& b = *body.body;
  b.setWorldTransform(poseOf(f));
  // Bullet derives a kinematic body's velocity from the gap between these two poses; making them
  // equal keeps a jump from turning into speed.
  b.setInterpolationWorldTransform(b.getWorldTransform());
  // The inertia in world space depends on the rotation just set.
  b.updateInertiaTensor();
}

// Hands over only velocities marked as pending; otherwise Bullet's own value stands. A kinematic
// body takes none.
void BulletPhysics::pushVelocities(BodyRecord& body, float dt) {
  if (body.kinematic) return;
  RigidBody& rb = *body.rb;
  btRigidBody& b = *body.body;
  // Both vectors are judged together, so one bad vector holds back the other as well.
  const bool finiteWrite = isFinite(rb.velocity()) && isFinite(rb.angularVelocity());
  if (!finiteWrite && (rb.velocityPending() || rb.angularVelocityPending())) {
    warn(body.warned, kBadVelocity, rb.object(), "RigidBody velocity is not a number; ignored");
  } else {
    if (rb.velocityPending()) b.setLinearVelocity(toBt(rb.velocity()) * b.getLinearFactor());
    if (rb.angularVelocityPending())
      b.setAngularVelocity(toBt(rb.angularVelocity() * kDeg2Rad) * b.getAngularFactor());
  }
  float drag = rb.drag;
  if (!(drag >= 0) || !std::isfinite(drag)) {
    warn(body.warned, kBadDrag, rb.object(), "RigidBody drag must be a number of 0 or more; using 0");
    drag = 0;
  }
  // Dividing by 1 + drag * dt slows the body without ever reversing it, however large the drag.
  // Speed 10 with drag 2 and dt 0.02 becomes 10 / 1.04, about 9.6.
  if (drag > 0 && dt > 0) b.setLinearVelocity(b.getLinearVelocity() * (1.0f / (1.0f + drag * dt)));
}

void BulletPhysics::prepareStatics(StaticLook look) {
  if (look == StaticLook::All) {
    for (ColliderRecord* r : statics_) prepareStatic(*r);
    watchStatics();
    return;
  }
  std::vector<ColliderRecord*>& moved = movedStatics_;
  moved.clear();
  const auto mark = [&](ColliderRecord* r) {
    if (!r->moved) moved.push_back(r);
    r->moved = true;
  };
  // The watched transforms that changed since the last look report themselves to the world.
  std::vector<const Transform*>& changed = world_->watchedChanges();
  for (const Transform* t : changed) {
    t->changeSeen();
    const auto w = std::lower_bound(
        watched_.begin(), watched_.end(), t,
        [](const Watched& a, const Transform* b) { return std::less<const Transform*>()(a.transform, b); });
    if (w == watched_.end() || w->transform != t || w->changes == t->changeCount()) continue;
    w->changes = t->changeCount();
    for (std::uint32_t i = w->first; i < w->first + w->count; ++i) mark(watchers_[i]);
  }
  changed.clear();
  for (ColliderRecord* r : followers_) mark(r);
  // A counter moved: only the statics whose own values or activity changed need a look.
  if (look == StaticLook::Changed)
    for (ColliderRecord* r : statics_)
      if (mayHaveChanged(*r)) mark(r);
  if (moved.empty()) return;
  // In id order, as a full look places them.
  std::sort(moved.begin(), moved.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
  // The lists may go on holding a collider that no longer takes part (a look at it finds it
  // out), but must be made again when one joins them or moves from one to the other.
  bool relist = false;
  for (ColliderRecord* r : moved) {
    r->moved = false;
    prepareStatic(*r);
    relist |= r->wanted && (!r->listed || r->followsOthers != r->collider->shapeFollowsOthers());
  }
  if (relist) watchStatics();
}

// Whether a full look could find a static collider otherwise than the last look left it (its
// pose aside, which the watched transforms tell).
bool BulletPhysics::mayHaveChanged(const ColliderRecord& r) {
  const Collider& c = *r.collider;
  const bool want = c.enabled() && r.owner->activeInHierarchy();
  return want != r.wanted || c.ownChanges() != r.changesSeen || (want && !r.object);
}

// Lists each transform above a static collider that takes part once, with the colliders below
// it; a collider that is off is looked at again when it is turned on (a counted change).
void BulletPhysics::watchStatics() {
  auto& scratch = watchScratch_;
  scratch.clear();
  watched_.clear();
  watchers_.clear();
  followers_.clear();
  for (ColliderRecord* r : statics_) {
    const Collider& c = *r->collider;
    r->listed = r->wanted;
    r->followsOthers = r->wanted && c.shapeFollowsOthers();
    if (!r->wanted) continue;
    if (r->followsOthers) {
      followers_.push_back(r);
      continue;
    }
    for (const SceneObject* o = r->owner; o; o = o->parent()) scratch.emplace_back(&o->transform(), r);
  }
  std::sort(scratch.begin(), scratch.end(),
            [](const auto& a, const auto& b) { return std::less<const Transform*>()(a.first, b.first); });
  const std::uint64_t watch = world_->startWatch();
  for (const auto& [transform, record] : scratch) {
    if (watched_.empty() || watched_.back().transform != transform) {
      watched_.push_back(
          {transform, transform->changeCount(), static_cast<std::uint32_t>(watchers_.size()), 0});
      transform->watch(watch);
    }
    watchers_.push_back(record);
    ++watched_.back().count;
  }
  world_->watchedChanges().reserve(watched_.size());
  movedStatics_.reserve(statics_.size());
  placedStatics_.reserve(statics_.size());
}

void BulletPhysics::prepareStatic(ColliderRecord& record) {
  const Collider& c = *record.collider;
  const SceneObject& owner = *record.owner;
  record.wanted = c.enabled() && owner.activeInHierarchy();
  record.changesSeen = c.ownChanges();
  if (!record.wanted) {
    setInWorld(record, false);
    return;
  }
  const ColliderShape shape = c.shape();
  const std::uint64_t stamp = chainStamp(owner, nullptr);
  if (!record.object || stamp != record.stamp || !(shape == record.shape) || !(c.center() == record.center) ||
      c.isTrigger() != record.trigger) {
    const Frame frame = frameBelow(owner, nullptr);
    record.stamp = stamp;
    if (!finite(frame)) {
      warn(record.warned, kBadPose, owner, "collider pose is not a number; keeping the last one");
      if (!record.object) return;
    } else {
      placeOwnObject(record, frame, shape);
      record.object->setWorldTransform(record.local);
      if (record.inWorld) {
        bullet().world().updateSingleAabb(record.object.get());
        if (!record.placed) placedStatics_.push_back(&record);
        record.placed = true;
      }
    }
  }
  setInWorld(record, true);
}

void BulletPhysics::placeOwnObject(ColliderRecord& record, const Frame& frame, ColliderShape shape) {
  const Collider& c = *record.collider;
  const Placement p = placeCollider(frame, c, shape);
  // Compared before the record is overwritten; record.trigger is left for buildOwnObject() to set.
  const bool rebuild = !record.object || record.trigger != c.isTrigger() || record.shape.kind != shape.kind;
  const bool resized = !(p.extents == record.extents);
  record.local = p.transform;
  record.shape = shape;
  record.extents = p.extents;
  record.center = c.center();
  // The object is kept if its size is unchanged or can be changed in place; a shape that cannot be
  // resized leads to a new object.
  if (!rebuild && !(resized && !resizeShape(*record.btShape, shape.kind, p.extents))) return;
  buildOwnObject(record, shape);
}

void BulletPhysics::buildOwnObject(ColliderRecord& record, ColliderShape shape) {
  setInWorld(record, false);
  record.object.reset();
  record.trigger = record.collider->isTrigger();
  record.btShape = makeShape(shape.kind, record.extents);
  if (record.trigger) {
    record.object = std::make_unique<btPairCachingGhostObject>();
    record.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  } else {
    record.object = std::make_unique<btCollisionObject>();
  }
  btCollisionObject& o = *record.object;
  o.setCollisionShape(record.btShape.get());
  if (record.body) {
    o.setActivationState(DISABLE_DEACTIVATION);
  } else {
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    if (!record.trigger) BulletWorld::treatTopAsRoad(o);
    o.setActivationState(ISLAND_SLEEPING);  // no AABB updates unless moved
  }
  const int body = record.body ? static_cast<int>(record.body->id) : -1;
  tagObject(o, {ObjectRole::Collider, body, record.id}, &record);
}

// Collider objects enter and leave the world only here, which keeps inWorld, the body's trigger
// list and Bullet in agreement. Without an object it returns early, so it must be called before
// the object is freed, or inWorld would stay true.
void BulletPhysics::setInWorld(ColliderRecord& record, bool inWorld) {
  if (inWorld == record.inWorld || !record.object) return;
  record.inWorld = inWorld;
  listTrigger(record, inWorld);
  if (!inWorld) {
    bullet().world().removeCollisionObject(record.object.get());
    return;
  }
  // Below a body only triggers have an object of their own, so a set body is enough to choose the
  // group.
  const int g = record.body      ? group::kBodyTrigger
                : record.trigger ? group::kStaticTrigger
                                 : group::kStaticSolid;
  bullet().add(*record.object, g);
}

// Each body's colliders with objects of their own (its triggers) in the world, in id order,
// for the pass after the step.
void BulletPhysics::listTrigger(ColliderRecord& record, bool inWorld) {
  BodyRecord* body = record.body;
  if (!body) return;
  auto& list = body->triggers;
  // Finds the first id that is not lower: with 3, 7 and 9 listed, 8 goes in before 9.
  auto at = std::lower_bound(list.begin(), list.end(), record.id,
                             [](const ColliderRecord* r, std::uint32_t id) { return r->id < id; });
  if (inWorld) {
    list.insert(at, &record);
  } else if (at != list.end() && *at == &record) {
    list.erase(at);
  }
}

// ---------------------------------------------------------------------------------------
// The step and after it

namespace {
// Runs `work`, adding the time it took to `total` when there is one.
template <class F>
void timed(std::chrono::steady_clock::duration* total, F&& work) {
  if (!total) return work();
  const auto begin = std::chrono::steady_clock::now();
  work();
  *total += std::chrono::steady_clock::now() - begin;
}
}  // namespace

void BulletPhysics::step(World& world, float dt) {
  world_ = &world;
  prepareAll(dt);
  timed(bulletTime_, [&] { bullet().world().stepSimulation(dt, 0); });
  for (BodyRecord* b : liveBodies_) writeBack(*b);
  refreshTriggers();
  collectContacts();
  delivering_ = true;
  contacts_.deliver();
  delivering_ = false;
}

void BulletPhysics::writeBack(BodyRecord& body) {
  if (!body.inWorld) return;
  const btRigidBody& b = *body.body;
  const btTransform& t = b.getWorldTransform();
  // A body where it was last written, with nothing moved since, would get the same values.
  if (!body.kinematic && (body.teleported || !(t == body.written))) {
    // The chain stamp matched before the step; only this transform's own count moves here.
    Transform& transform = body.rb->object().transform();
    // Our own writes raise the count, and adding the rise to the stamp keeps them from looking
    // like a teleport at the next step. A count that goes from 5 to 7 adds 2.
    const std::uint64_t before = transform.changeCount();
    transform.setPosition(toVec3(t.getOrigin()));
    transform.setRotation(toQuat(t.getRotation()));
    body.writtenStamp += transform.changeCount() - before;
    body.written = t;
  }
  body.teleported = false;
  body.rb->storeSimulated(toVec3(b.getLinearVelocity()), toVec3(b.getAngularVelocity()) * kRad2Deg);
}

void BulletPhysics::refreshTriggers() {
  btDiscreteDynamicsWorld& w = bullet().world();
  for (BodyRecord* b : liveBodies_) {
    w.updateSingleAabb(b->body.get());
    const btTransform& pose = b->body->getWorldTransform();
    for (ColliderRecord* r : b->triggers) {
      r->object->setWorldTransform(pose * r->local);
      w.updateSingleAabb(r->object.get());
    }
  }
  // A static moved before the step is marked as just moved again, or the pass below would
  // count it as resting and hand it to the broadphase's tree of still objects, only to take it
  // out (freeing and allocating tree nodes) when it moves on in the next step.
  for (ColliderRecord* r : placedStatics_) {
    if (r->inWorld) bullet().restage(*r->object);
    r->placed = false;
  }
  placedStatics_.clear();
  bullet().refreshPairs();
  bullet().refreshGhosts();
}

// A collider's own object leads straight to its record, while a compound needs the child index. An
// index out of range, such as -1, gives null, so callers have to check.
ColliderRecord* BulletPhysics::colliderOf(const btCollisionObject& object, int childIndex) const {
  if (tagOf(object).role == ObjectRole::Collider)
    return static_cast<ColliderRecord*>(object.getUserPointer());
  const auto* body = static_cast<const BodyRecord*>(object.getUserPointer());
  if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) return nullptr;
  return body->children[static_cast<std::size_t>(childIndex)];
}

// The world pose of a collider's shape, false when it takes no part in physics now.
bool BulletPhysics::shapePose(const ColliderRecord& r, btTransform& pose) const {
  if (!r.btShape || !r.collider->isActiveAndEnabled()) return false;
  if (!r.body) {
    if (!r.object || !r.inWorld) return false;
    pose = r.object->getWorldTransform();
    return true;
  }
  if (r.childIndex < 0 || !r.body->body || !r.body->inWorld) return false;
  pose = r.body->body->getWorldTransform() * r.local;
  return true;
}

bool BulletPhysics::withinContactOffset(const ColliderRecord& a, const ColliderRecord& b) const {
  // Only a pair that may still report: both solid, one side on a dynamic body.
  if (a.collider->isTrigger() || b.collider->isTrigger()) return false;
  const auto dynamic = [](const ColliderRecord& r) { return r.body && !r.body->kinematic; };
  if (!dynamic(a) && !dynamic(b)) return false;
  btTransform poseA, poseB;
  if (!shapePose(a, poseA) || !shapePose(b, poseB)) return false;
  if (!a.btShape->isConvex() || !b.btShape->isConvex()) return false;
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btGjkPairDetector gjk(static_cast<const btConvexShape*>(a.btShape.get()),
                        static_cast<const btConvexShape*>(b.btShape.get()), &simplex, &depth);
  btGjkPairDetector::ClosestPointInput input;
  input.m_transformA = poseA;
  input.m_transformB = poseB;
  btPointCollector closest;
  gjk.getClosestPoints(input, closest, nullptr);
  return closest.m_hasResult && closest.m_distance <= kContactOffset;
}

void BulletPhysics::collectContacts() {
  contacts_.beginStep();
  btCollisionDispatcher& d = bullet().dispatcher();
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
    const btCollisionObject& a = *m.getBody0();
    const btCollisionObject& b = *m.getBody1();
    const bool trigger = a.getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
                         b.getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
    // The points of one manifold mostly name one pair (compound children aside): each pair
    // is noted once in a row.
    const ColliderRecord* last[2] = {nullptr, nullptr};
    for (int j = 0; j < m.getNumContacts(); ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      if (p.getDistance() > kTouchDistance) continue;
      ColliderRecord* ra = colliderOf(a, p.m_index0);
      ColliderRecord* rb = colliderOf(b, p.m_index1);
      if (!ra || !rb || (ra == last[0] && rb == last[1])) continue;
      contacts_.touch(*ra, *rb, trigger);
      last[0] = ra;
      last[1] = rb;
    }
  }
  contacts_.holdNearSolidPairs(
      [this](const ColliderRecord& a, const ColliderRecord& b) { return withinContactOffset(a, b); });
}

// ---------------------------------------------------------------------------------------
// Ray casts

namespace {
// Keeps the child index along with the nearest hit, and can leave out one body and everything that
// moves with it.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  int child = -1;
  const RigidBody* ignore = nullptr;  // nothing moving with this body is hit
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    if (!ignore) return true;
    const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The tag tells which record type the user pointer has; a cast without looking at it could
    // read the wrong type.
    const BodyRecord* body = tagOf(object).role == ObjectRole::Collider
                                 ? static_cast<const ColliderRecord*>(object.getUserPointer())->body
                                 : static_cast<const BodyRecord*>(object.getUserPointer());
    // A static collider has no body and so is never ignored.
    return !body || body->rb != ignore;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet passes the child's index in m_triangleIndex. It reports only hits
    // nearer than the last one, so the index kept belongs to the closest hit.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

bool BulletPhysics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                            const RigidBody* ignore) {
  // Colliders added since the last step are placed first; other poses are the last step's.
  if (structureDirty_ && !delivering_) prepareAll(0);
  const float len = length(direction);
  if (!isFinite(origin) || !std::isfinite(len) || len < 1e-8f || !(maxDistance > 0) ||
      !std::isfinite(maxDistance))
    return false;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction * (maxDistance / len));
  ClosestHit cb(from, to);
  cb.ignore = ignore;
  cb.m_collisionFilterGroup = group::kRay;
  cb.m_collisionFilterMask = group::maskOf(group::kDynamic);
  timed(bulletTime_, [&] { bullet().rayTest(from, to, cb); });
  if (!cb.hasHit()) return false;
  ColliderRecord* record = colliderOf(*cb.m_collisionObject, cb.child);
  if (!record) return false;
  hit.point = toVec3(cb.m_hitPointWorld);
  hit.normal = normalized(toVec3(cb.m_hitNormalWorld));
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = record->collider;
  return true;
}

// Each problem has its own bit in the record, so a bad mass and then a bad pose give 1 and then 9,
// with one message each. The bit is set even when there is no runtime to log to.
void BulletPhysics::warn(unsigned& warned, unsigned problem, const SceneObject& object, const char* what) {
  if (warned & problem) return;
  warned |= problem;
  if (world_ && world_->hasRuntime()) world_->runtime().log("physics: " + object.path() + ": " + what);
}

}  // namespace axle
