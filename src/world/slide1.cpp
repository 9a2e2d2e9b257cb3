/*
 * Drives the opponent car. Each frame eases its wheels and body toward a randomly picked spread
 * and lift, updates the progress fill and runs the boost timer; each physics step tilts the car to
 * the ground, then writes its velocity from `speed`. Trigger contacts change that speed and the
 * segment count `i`, which is also the index of the next segment to show: a tire shows carbody[i],
 * a block or mine can take the last one away. A rear part, if set, is handed to whichever holder
 * is then last.
 */
#include "world/slide1.h"

#include <algorithm>

#include "car/follow.h"
#include "car/follow1.h"
#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "platform/box_collider.h"
#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "shared/car_motion.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"
#include "world/opponent_rules.h"

namespace axle {

namespace {
using namespace opponentrules;

constexpr float kBodyDrop = 0.3f;
constexpr float kWheelRate = 6.0f;  // units per second
constexpr float kFillRate = 2.0f;   // fill per second
constexpr float kProbeLift = 1.0f;
constexpr float kProbeLength = 3.5f;
constexpr float kAlignThreshold = 0.1f;  // degrees, as a distance of Euler triples
constexpr float kAlignRate = 3.0f;

SceneObject* childOf(SceneObject* o, std::size_t index) { return o ? o->child(index) : nullptr; }

void setMaterial(SceneObject* o, const Material& m) {
  if (!o) return;
  if (auto* r = o->getComponent<MeshRenderer>()) r->material = m;
}

// Switches off meshes only; the followers of a hidden segment are not touched.
void hideMeshesBelow(SceneObject& segment, std::vector<Component*>& scratch) {
  scratch.clear();
  segment.getComponentsInChildren(scratch, true);
  for (Component* c : scratch)
    if (dynamic_cast<MeshRenderer*>(c)) c->setEnabled(false);
}

// Shows a gained segment: its meshes and its wheel and body followers switch on.
void showSegment(SceneObject& segment, std::vector<Component*>& scratch) {
  scratch.clear();
  segment.getComponentsInChildren(scratch, true);
  for (Component* c : scratch)
    if (dynamic_cast<MeshRenderer*>(c) || dynamic_cast<follow*>(c) || dynamic_cast<follow1*>(c))
      c->setEnabled(true);
}

void pointFollower(SceneObject* piece, SceneObject* anchor) {
  if (auto* f = piece ? piece->getComponent<followstatic>() : nullptr) f->follow = anchor;
}
}  // namespace

slide1::slide1() = default;

void slide1::describe(FieldVisitor& v) {
  v.field("posX", posX);
  v.field("posY", posY);
  v.field("carbody", carbody);
  v.field("i", i);
  v.field("rotatespeed", rotatespeed);
  v.field("speed", speed);
  v.field("speedgreen", speedgreen);
  v.field("rw", rw);
  v.field("lw", lw);
  v.field("body", body);
  v.field("m1", m1);
  v.field("m2", m2);
  v.field("waitc", waitc);
  v.field("time", time);
  v.field("one1", one1);
  v.field("rwp", rwp);
  v.field("lwp", lwp);
  v.field("rwp1", rwp1);
  v.field("lwp1", lwp1);
  v.field("expl", expl);
  v.field("firer", firer);
  v.field("firel", firel);
  v.field("rear", rear);
  v.field("rearon", rearon);
  v.field("speedon", speedon);
}

// Must run while the car still stands at its start, because its z there becomes the low end of the
// progress bar.
void slide1::creation() {
  winbase = rt().find(names::kFinishMarker);
  slider = rt().find(names::kRivalBar);
  islider = rt().find(names::kRivalFill);
  rb_ = object().getComponent<RigidBody>();
  race_ = raceFlags(rt());
  fill_ = islider ? islider->getComponent<UiImage>() : nullptr;
  startRoutine(randompos());
  if (UiSlider* bar = slider ? slider->getComponent<UiSlider>() : nullptr) {
    bar->minValue = transform().position().z;
    if (winbase) bar->maxValue = winbase->transform().position().z;
  }
  eyetarget = rt().find(names::kEyeTarget);
  reserveForRace();
}

// Makes room ahead so that gaining or losing a segment need not grow these lists mid-race.
// scratch_ gets the largest count found under one object plus the rear parts that may move there:
// 12 components and 5 moved ones reserve 17.
void slide1::reserveForRace() {
  // The rear part and its holder move under a segment (and its first child) when it is gained.
  constexpr std::size_t kMovedIn = 2;
  std::size_t movedParts = 0;
  for (SceneObject* part : {rear, rearon}) {
    if (!part) continue;
    scratch_.clear();
    part->getComponentsInChildren(scratch_, true);
    movedParts += scratch_.size();
  }
  std::size_t most = 0;
  auto roomBelow = [&](SceneObject* o) {
    if (!o) return;
    o->reserveChildren(o->childCount() + kMovedIn);
    scratch_.clear();
    o->getComponentsInChildren(scratch_, true);
    most = std::max(most, scratch_.size());
  };
  roomBelow(&object());
  roomBelow(body);
  for (SceneObject* segment : carbody) {
    roomBelow(segment);
    if (segment) roomBelow(segment->child(0));
  }
  scratch_.clear();
  scratch_.reserve(most + movedParts);
  constexpr std::size_t kRoutinesAtOnce = 4;  // the picker and a few hiding walks
  reserveRoutines(kRoutinesAtOnce);
  // A lost segment starts the hiding walk; its frame is kept for reuse once freed.
  [[maybe_unused]] Routine walk = cubecheck();
}

// One draw serves both spread and lift, so a wide stance is also a high one. moveWheelsAndBody
// clamps the raw 0 to 3 before using it.
Routine slide1::randompos() {
  while (true) {
    const auto r = static_cast<float>(rt().randomRange(0, kPickChoices));
    posX = r;
    posY = r;
    co_await seconds(kPickSeconds);
  }
}

void slide1::frame() {
  const float dt = rt().deltaTime();
  progressFill(dt);
  moveWheelsAndBody(dt);
  posX1 += Xdistance * dt * rotatespeed;
  rotZ = Xdistance * rotatespeed;
  boostTimer(rt().time());
}

void slide1::progressFill(float dt) {
  if (!fill_ || !winbase) return;
  fill_->fill = axle::progressFill(fill_->fill, transform().position().z, winbase->transform().position().z,
                                   kFillRate * dt);
}

void slide1::moveWheelsAndBody(float dt) {
  posX = clamp(posX, kMinSpread, kMaxSpread);
  posY = clamp(posY, kMinLift, kMaxLift);
  const float step = kWheelRate * dt;
  if (rw) {
    Transform& r = rw->transform();
    const Vec3 p = r.localPosition();
    r.setLocalPosition(approach(p, {posX, p.y, p.z}, step));
  }
  // The right wheel has already moved this frame; the left aims at the mirrored x and at the right
  // wheel's height and depth.
  if (lw && rw) {
    const Vec3 right = rw->transform().localPosition();
    Transform& l = lw->transform();
    l.setLocalPosition(approach(l.localPosition(), {-posX, right.y, right.z}, step));
  }
  if (body) {
    Transform& b = body->transform();
    const Vec3 p = b.localPosition();
    b.setLocalPosition(approach(p, {p.x, posY - kBodyDrop, p.z}, step));
  }
}

// The start time is taken once, on the first frame that sees waitc, and one1 keeps later zone
// contacts from moving it. Armed at 10.0, the boost ends on the first frame past 13.0 with speed
// 28, whatever it was before the zone.
void slide1::boostTimer(float now) {
  if (!waitc) return;
  if (!one1) {
    time = now;
    one1 = true;
  }
  if (!moreThanSince(now, time, kBoostSeconds)) return;
  speed = kAfterBoostSpeed;
  speedon = false;
  stop(firel);
  stop(firer);
  one1 = false;
  waitc = false;
}

// The ground probe runs whatever the race flags say. Forward is read after the tilt, and the
// body's vertical speed is kept so that falling still works. When a check fails the velocity is
// left as it is, not zeroed.
void slide1::physicsStep() {
  const RaceFlags* race = race_;
  if (race && race->start) {
    LoadCurrentlevel();
    timeone = rt().time();
  }
  probeGround();
  if (!race || !race->start || race->lost || race->enemyend || !rb_) return;
  const Vec3 f = transform().forward();
  rb_->setVelocity({f.x * speed, rb_->velocity().y, f.z * speed});
}

// With no ground in reach, q, g and the rotation keep their last values. Each step turns a
// fraction of the remaining way: 0.06 of it at a 0.02 s step.
void slide1::probeGround() {
  RaycastHit hitInfo;
  const Vec3 origin = transform().position() + Vec3{0, kProbeLift, 0};
  const bool found = rt().raycast(origin, Vec3::down(), kProbeLength, hitInfo, rb_);
  if (!found) return;
  q = fromToRotation(Vec3::up(), hitInfo.normal);
  Transform& t = transform();
  const Quat current = t.rotation();
  Quat goal;
  if (alignment_(current, q) > kAlignThreshold && groundAlignmentTarget(q, current, goal))
    t.setRotation(slerp(current, goal, kAlignRate * rt().fixedDeltaTime()));
  g = &hitInfo.collider->object();
}

// --- contacts --------------------------------------------------------------------------

void slide1::triggerEnter(const Contact& c) {
  if (!contacts_.enter(CarContacts::Kind::Trigger, c)) return;
  if (c.compareTag(tags::kTire)) {
    tire(c);
  } else if (c.compareTag(tags::kBlock)) {
    block(c);
  } else if (c.compareTag(tags::kDeadly)) {
    dead();
  } else if (c.compareTag(tags::kMine)) {
    mine(c);
  }
}

// contacts_ is asked before the tag is tested, here and in triggerExit, so it hears of each
// contact whatever its tag.
void slide1::triggerStay(const Contact& c) {
  if (contacts_.stay(CarContacts::Kind::Trigger, c) && c.compareTag(tags::kSpeedZone)) speedZone(c);
}

void slide1::triggerExit(const Contact& c) {
  if (contacts_.exit(CarContacts::Kind::Trigger, c) && c.compareTag(tags::kSpeedZone))
    setMaterial(c.otherObject, m2);
}

// Keeps speed at 0 after a wreck, when a tire or block may still be touched.
void slide1::changeSpeed(float newSpeed) {
  if (!wrecked_) speed = newSpeed;
}

bool slide1::segmentInRange(std::int32_t k) const {
  return k >= 0 && static_cast<std::size_t>(k) < carbody.size() && carbody[static_cast<std::size_t>(k)];
}

void slide1::tire(const Contact& c) {
  changeSpeed(speed + kTireGain);
  if (c.otherObject) c.otherObject->setActive(false);
  if (!segmentInRange(i)) return;  // every segment shown (or an editor count out of range)
  SceneObject& segment = *carbody[static_cast<std::size_t>(i)];
  showSegment(segment, scratch_);
  if (rear) rearBackTo(segment);
  ++i;
}

void slide1::block(const Contact& c) {
  if (rt().randomRange(0, 2) != 0) return;  // half the blocks are ignored
  strike(c.otherObject);
  changeSpeed(speed + kBlockGain);
  loseSegment();
}

void slide1::mine(const Contact& c) {
  SceneObject* explosion = childOf(c.otherObject, 1);
  ParticleEffect* boom = explosion ? explosion->getComponent<ParticleEffect>() : nullptr;
  if (!boom) return;  // a mine without its explosion does nothing
  boom->play();
  strike(c.otherObject);
  loseSegment();
}

void slide1::strike(SceneObject* other) {
  sparks();
  if (auto* box = other ? other->getComponent<BoxCollider>() : nullptr) box->setEnabled(false);
}

// rearForward needs the count before the loss, the hiding walk the count after it. With i at 3 the
// rear moves to carbody[1], i drops to 2 and the walk hides carbody[2] and up.
void slide1::loseSegment() {
  if (rear) rearForward(i);
  if (i > 0) --i;
  startRoutine(cubecheck());
}

// A hit while the first pair still sparks plays the second pair; otherwise the first plays. The
// right side's state stands for both.
void slide1::sparks() {
  if (rwp && rwp->isPlaying()) {
    play(rwp1);
    play(lwp1);
  }
  if (!rwp || !rwp->isPlaying()) {
    play(rwp);
    play(lwp);
  }
}

void slide1::dead() {
  speed = 0;
  play(expl);
  wrecked_ = true;
  // A wreck stands still: a boost timer armed before must not bring it back to 28.
  waitc = false;
  one1 = false;
}

void slide1::speedZone(const Contact& c) {
  if (wrecked_) return;
  setMaterial(c.otherObject, m1);
  keepPlaying(firer);
  keepPlaying(firel);
  speed = kZoneSpeed;
  speedon = true;
  waitc = true;
}

// Handles one segment a frame and reads i anew each time, so a segment regained before the walk
// reaches it stays visible. scratch_ is filled and used up between two waits, so overlapping walks
// can share it.
Routine slide1::cubecheck() {
  for (std::size_t j = 0; j < carbody.size(); ++j) {
    if (static_cast<std::int64_t>(j) >= i && carbody[j]) hideMeshesBelow(*carbody[j], scratch_);
    co_await nextFrame();
  }
}

// --- rear hand-over ----------------------------------------------------------------------

void slide1::rearBackTo(SceneObject& segment) {
  rear->setParent(&segment);
  if (auto* back = rear->getComponent<rearback>()) {
    // Read after the move to the new parent, so zp is a depth within the segment.
    back->zp = rear->transform().localPosition().z;
    back->getback = true;
  }
  moveRearon(segment.child(names::kSegmentBodyChild), false);
  pointRearFollowers(segment, names::kSegmentAnchors);
}

// `carried` is the count before the loss, so the new last segment is carbody[carried - 2]: 3 gives
// carbody[1]. At 1 no segment remains and the car itself becomes the holder. Needs rear to be set.
void slide1::rearForward(std::int32_t carried) {
  rearback* back = rear->getComponent<rearback>();
  if (carried == 1) {
    rear->setParent(&object());
    if (back) {
      back->i = 1;
      back->getforward = true;
    }
    moveRearon(body, true);
    pointRearFollowers(object(), names::kBareCarAnchors);
    return;
  }
  if (carried < 2 || !segmentInRange(carried - 2)) return;  // nothing to hand over to
  SceneObject& segment = *carbody[static_cast<std::size_t>(carried - 2)];
  rear->setParent(&segment);
  if (back) back->getforward = true;
  moveRearon(segment.child(names::kSegmentBodyChild), false);
  pointRearFollowers(segment, names::kSegmentAnchors);
}

void slide1::moveRearon(SceneObject* holder, bool bare) {
  if (!rearon || !holder) return;
  rearon->setParent(holder);
  // axle::rear names the class, since the member rear hides it here. Only the chosen flag is
  // written; the other keeps its value.
  if (auto* piece = rearon->getComponent<axle::rear>()) (bare ? piece->unchecky : piece->checky) = true;
}

void slide1::pointRearFollowers(SceneObject& host, names::Anchors at) {
  pointFollower(rear->child(0), host.child(at.left));
  pointFollower(rear->child(1), host.child(at.right));
}

void slide1::LoadCurrentlevel() { loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel); }

}  // namespace axle
