/*
 * Moves the player's car by passing flags between the frame hook and the physics step. creation
 * must run first, because it caches the objects and components the later steps use. A missed
 * ground probe raises suspend, the frame timer turns a long flight into suson, the next new ground
 * turns that into susmove, and the frame hook then plays the bounce, during which steering is
 * blocked. Contacts pass through contacts_ before the rule classes get them together with this
 * car.
 */
#include "car/slide.h"

#include <algorithm>
#include <string_view>

#include "car/body_segments.h"
#include "car/car_rules.h"
#include "car/end_bonus_rules.h"
#include "car/obstacle_rules.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/fields.h"
#include "platform/haptics.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "shared/car_motion.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

// Ground the car counts as under it without it ever becoming the ground object `g`.
bool isPassingGround(std::string_view tag) {
  return tag == tags::kLane || tag == tags::kBlock || tag == tags::kTire || tag == tags::kGate;
}

// A null object or a missing component is passed over, so creation can hand in the results of its
// look-ups unchecked.
template <class T>
void enableOn(SceneObject* o, bool on) {
  if (!o) return;
  if (T* c = o->getComponent<T>()) c->setEnabled(on);
}

void setActive(SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

void stopEffect(ParticleEffect* e) {
  if (e) e->stop();
}

// The first direct child tagged "Player" that carries a collider.
SceneObject* playerCollider(const SceneObject& car) {
  for (std::size_t k = 0; k < car.childCount(); ++k) {
    SceneObject* c = car.child(k);
    if (c->compareTag(tags::kPlayer) && c->getComponent<Collider>()) return c;
  }
  return nullptr;
}

}  // namespace

slide::slide() = default;

// Only the fields named here reach the visitor. Objects that creation looks up by name, such as
// winbase and slider, are not among them.
void slide::describe(FieldVisitor& v) {
  v.field("carbody", carbody);
  v.field("i", i);
  v.field("rotatespeed", rotatespeed);
  v.field("speed", speed);
  v.field("rw", rw);
  v.field("lw", lw);
  v.field("body", body);
  v.field("m1", m1);
  v.field("m2", m2);
  v.field("wind", wind);
  v.field("wind1", wind1);
  v.field("rwp", rwp);
  v.field("lwp", lwp);
  v.field("trail", trail);
  v.field("trail1", trail1);
  v.field("coinp", coinp);
  v.field("coinp1", coinp1);
  v.field("firer", firer);
  v.field("firel", firel);
  v.field("expl", expl);
  v.field("speedf", speedf);
  v.field("win", win);
  v.field("rear", rear);
  v.field("rearon", rearon);
  v.field("nosus", nosus);
}

void slide::creation() {
  winbase = rt().find(names::kFinishMarker);
  slider = rt().find(names::kProgressBar);
  islider = rt().find(names::kProgressFill);
  lose = rt().find(names::kLoseScreen);
  tireg = rt().find(names::kTirePopup);
  tireg1 = rt().find(names::kSecondTirePopup);
  poploss = rt().find(names::kLossPopup);
  for (SceneObject* popup : {tireg, tireg1, poploss}) {
    enableOn<UiText>(popup, false);
    enableOn<Animator>(popup, false);
  }
  sliderUi_ = slider ? slider->getComponent<UiSlider>() : nullptr;
  fillUi_ = islider ? islider->getComponent<UiImage>() : nullptr;
  if (sliderUi_) {
    // The bar's range is the world z from the car's start to the finish, so progressBar can feed
    // it the car's z directly: from 0 to 200, a car at 50 stands at a quarter. Without a finish
    // marker the maximum stays as it was.
    sliderUi_->minValue = transform().position().z;
    if (winbase) sliderUi_->maxValue = winbase->transform().position().z;
  }
  rb_ = object().getComponent<RigidBody>();
  race_ = raceFlags(rt());
  collider_ = playerCollider(object());
  if (collider_ && body) {
    restY_ = collider_->transform().localPosition().y;
    liftBy_ = restY_ - body->transform().localPosition().y;
  }
  BodySegments::makeRoom(*this);
  startRoutine(cubecheck());
}

// The order matters. A bounce that ends in this frame frees steer in the same frame, and
// liftCollider comes last so that it follows the height the bounce or the steering has just given
// the body.
void slide::frame() {
  const float dt = rt().deltaTime();
  const float now = rt().time();
  airborneTimer(now);
  landingBounce(dt);
  showTrails();
  progressBar(dt);
  steer(dt);
  boostTimeOut(now);
  liftCollider();
}

// Turns a flight of more than 1.5 s into suson. Clearing suspend makes this happen once per
// flight, and touching ground earlier clears it too, so a short hop does not set suson.
void slide::airborneTimer(float now) {
  if (suspend && !nosus && moreThanSince(now, tt, 1.5f)) {
    suspend = false;
    suson = true;
  }
}

// Dip 1.5 below the height at landing, rise 1 above it, settle back; each phase moves the body
// at 10 units a second, and a phase that arrives hands over to the next in the same frame.
void slide::landingBounce(float dt) {
  // With fsus.y at 2 the body goes down to 0.5, up to 3 and back to 2, a path of 5 units that
  // takes about half a second.
  if (!susmove || nosus || !body) return;
  Transform& t = body->transform();
  const auto moveTo = [&](float y) {
    const Vec3 at = t.localPosition();
    const Vec3 goal{at.x, y, at.z};
    t.setLocalPosition(approach(at, goal, 10 * dt));
    return approxEqual(t.localPosition(), goal);
  };
  // sus1 stays set until the whole bounce is over; otherwise each frame of the later phases would
  // pull the body down again.
  if (!sus1 && moveTo(fsus.y - 1.5f)) {
    sus1 = true;
    sus2 = true;
  }
  if (sus2 && moveTo(fsus.y + 1)) {
    sus2 = false;
    sus3 = true;
  }
  if (sus3 && moveTo(fsus.y)) {
    susmove = false;
    sus1 = false;
    sus2 = false;
    sus3 = false;
  }
}

// trailon is true while the ground probe misses, so the trails show on the ground and are hidden
// in the air.
void slide::showTrails() {
  setActive(trail, !trailon);
  setActive(trail1, !trailon);
}

void slide::progressBar(float dt) {
  const float z = transform().position().z;
  if (fillUi_ && winbase)
    fillUi_->fill = progressFill(fillUi_->fill, z, winbase->transform().position().z, 2 * dt);
  if (sliderUi_) sliderUi_->value = lerp(sliderUi_->value, z, 2 * dt);
}

void slide::steer(float dt) {
  if (!race_ || !race_->start || lost || win || susmove) return;
  const Pointer& p = rt().pointer();
  if (p.pressed) {
    startmousep = {p.position.x, p.position.y, 0};
    go = true;
  }
  if (p.held && go) {
    currentmousep = {p.position.x, p.position.y, 0};
    // The distance covers one frame only, since startmousep moves up to the finger after each held
    // frame. A drag of 10 with dt 0.02 and rotatespeed 0.5 adds 0.1 to both posX and posY before
    // the clamps, and a finger held still adds nothing.
    Xdistance = currentmousep.x - startmousep.x;
    // One increment for both: a drag to the right widens the wheels and lifts the body.
    posX += Xdistance * dt * rotatespeed;
    posY += Xdistance * dt * rotatespeed;
    posX = clamp(posX, carrules::kMinSpread, carrules::kMaxSpread);
    posY = clamp(posY, carrules::kMinLift, carrules::kMaxLift);
    placeWheels(dt);
    startmousep = currentmousep;
  }
  if (p.released) go = false;
}

// Eases the parts toward the steering targets, closing 8 * dt of the remaining gap per call, which
// is 16% at dt 0.02. The wheels aim at posX and -posX, so they stay symmetric about the car's
// middle. If a wheel or the body is absent, nothing moves.
void slide::placeWheels(float dt) {
  if (!rw || !lw || !body) return;
  Transform& right = rw->transform();
  Transform& left = lw->transform();
  Transform& b = body->transform();
  const Vec3 r = right.localPosition();
  // The left wheel takes the right wheel's height and depth.
  right.setLocalPosition(lerp(r, Vec3{posX, r.y, r.z}, 8 * dt));
  left.setLocalPosition(lerp(left.localPosition(), Vec3{-posX, r.y, r.z}, 8 * dt));
  const Vec3 bp = b.localPosition();
  b.setLocalPosition(lerp(bp, Vec3{bp.x, posY - 0.3f, bp.z}, 8 * dt));
  const Vec3 rwAt = right.position();
  const Vec3 lwAt = left.position();
  if (trail) trail->transform().setPosition({rwAt.x + 0.1f, rwAt.y - 0.3f, rwAt.z});
  if (trail1) trail1->transform().setPosition({lwAt.x - 0.2f, rwAt.y - 0.3f, lwAt.z});
}

void slide::boostTimeOut(float now) {
  if (!waitc) return;
  // The first frame that sees waitc takes the start time, and one1 keeps later frames from moving
  // it. Both flags are cleared at the end so that the next boost is timed afresh.
  if (!one1) {
    time = now;
    one1 = true;
  }
  if (!moreThanSince(now, time, carrules::kZoneSeconds)) return;
  stopEffect(wind);
  stopEffect(wind1);
  stopEffect(firer);
  stopEffect(firel);
  if (race_) race_->go = false;
  speedon = false;
  one1 = false;
  waitc = false;
  speed = speedf;
}

void slide::liftCollider() {
  if (!collider_ || !body) return;
  Transform& t = collider_->transform();
  const Vec3 at = t.localPosition();
  // With restY_ 0.5 and liftBy_ 0.3, a body at height 1 puts the collider at 1.3, while a body
  // dipping to 0 leaves it at 0.5.
  const float y = std::max(restY_, body->transform().localPosition().y + liftBy_);
  if (at.y != y) t.setLocalPosition({at.x, y, at.z});
}

void slide::physicsStep() {
  RaycastHit hit;
  // The ray starts 1 above the car and is 3.5 long, so ground counts down to 2.5 below the car's
  // position. The car's own rigid body is ignored, or the ray could hit the car itself.
  if (rt().raycast(transform().position() + Vec3::up(), Vec3::down(), 3.5f, hit, rb_) && hit.collider) {
    groundContact(hit, rt().fixedDeltaTime());
  } else {
    trailon = true;
    // onesus lets only the first missed step of a flight set tt. Without it every airborne step
    // would restart the clock and the 1.5 s would never pass.
    if (!onesus) {
      tt = rt().time();
      suspend = true;
      onesus = true;
    }
  }
  drive();
  if (lost) {
    showLoseScreen();
    invokeLater(&slide::kinemon, 0.2f);
  }
  if (win) invokeLater(&slide::kinemon, 0.2f);
}

void slide::groundContact(const RaycastHit& hit, float dt) {
  SceneObject& ground = hit.collider->object();
  const std::string_view tag = ground.tag();
  const bool passing = isPassingGround(tag);
  trailon = false;
  suspend = false;
  onesus = false;
  q = fromToRotation(Vec3::up(), hit.normal);
  // Ground counts as new only when it is a different object from the last one kept, so driving
  // along one piece plays a single haptic. Passing ground neither counts nor replaces g, so
  // crossing a lane and returning to the same piece is not a landing.
  if (&ground != g && !passing) {
    playHaptic(HapticKind::Success);
    if (suson && !nosus) {
      susmove = true;
      fsus = body ? body->transform().localPosition() : Vec3{};
    }
  }
  if (tag == "Untagged" || tag == tags::kRamp) {
    const Quat rotation = transform().rotation();
    Quat target;
    if (alignment_(rotation, q) > 0.1f && groundAlignmentTarget(q, rotation, target))
      transform().setRotation(slerp(rotation, target, 3 * dt));
  }
  if (!passing) g = &ground;
}

void slide::drive() {
  // Stopping here leaves the last velocity in place rather than zeroing it; after a win or a loss
  // it is kinemon that halts the body.
  if (!rb_ || !race_ || !race_->start || lost || win || race_->lost) return;
  const Vec3 f = transform().forward();
  // In ramp flight the vertical speed follows the nose: a forward y of 0.5 at speed 20 gives 10.
  // Otherwise the body's own vertical speed is kept, so that gravity still acts.
  const float vy = ramp ? f.y * speed : rb_->velocity().y;
  rb_->setVelocity({f.x * speed, vy, f.z * speed});
}

// Called again on each physics step while lost is set, so everything here must bear being
// repeated.
void slide::showLoseScreen() {
  if (!lose) return;
  enableOn<UiImage>(lose, true);
  if (lose->childCount() > 0) lose->child(0)->setActive(true);
  if (lose->childCount() > 1) lose->child(1)->setActive(true);
  // Says why, unless the rival's win was shown first.
  SceneObject* rivalWon = lose->findChild(names::kRivalWon);
  if (SceneObject* why = lose->findChild(names::kCrashed); why && !(rivalWon && rivalWon->activeSelf()))
    why->setActive(true);
  enableOn<UiButton>(lose, true);
}

// Contact dispatch: a tag names at most one rule, so the rule sets are asked in turn until one
// takes the contact. Each other collider is judged once, whichever of the car's colliders touched.
void slide::triggerEnter(const Contact& c) {
  if (!contacts_.enter(CarContacts::Kind::Trigger, c)) return;
  if (ObstacleRules::triggerEnter(*this, c)) return;
  EndBonusRules::triggerEnter(*this, c);
}

void slide::triggerStay(const Contact& c) {
  if (contacts_.stay(CarContacts::Kind::Trigger, c)) ObstacleRules::triggerStay(*this, c);
}

void slide::triggerExit(const Contact& c) {
  if (contacts_.exit(CarContacts::Kind::Trigger, c)) ObstacleRules::triggerExit(*this, c);
}

void slide::collisionEnter(const Contact& c) {
  if (!contacts_.enter(CarContacts::Kind::Solid, c)) return;
  if (ObstacleRules::collisionEnter(*this, c)) return;
  EndBonusRules::collisionEnter(*this, c);
}

void slide::collisionExit(const Contact& c) {
  if (!contacts_.exit(CarContacts::Kind::Solid, c)) return;
  // The ramp rule: the car flies along its nose for 4 s after leaving a ramp.
  if (c.compareTag(tags::kRamp)) {
    chestepicf();
    ramp = true;
    invokeLater(&slide::rampoff, carrules::kRampFlightSeconds);
  }
}

void slide::chestepicf() { chestepic = rt().find(names::kChest); }

void slide::extrawheel() { BodySegments::extrawheel(*this); }

// Runs 0.2 s after every step past the end; the body is switched once, the haptics stop each time.
void slide::kinemon() {
  if (rb_ && !rb_->isKinematic) rb_->setKinematic(true);
  rt().haptics().stopAll();
  rt().haptics().stopContinuous();
}

void slide::rampoff() { ramp = false; }

void slide::speedoff() { ObstacleRules::speedoff(*this); }

Routine slide::cubecheck() { return BodySegments::cubecheck(*this); }

void slide::cubecheck1() { startRoutine(cubecheck()); }

// Reading the stored setting before each haptic lets a change made during a race take hold at the
// next one.
void slide::Loadhaptic() { loadStored(rt().settings(), keys::vibrate, levelLoader.vibrate); }

void slide::playHaptic(HapticKind kind) {
  Loadhaptic();
  if (levelLoader.vibrate == 0) rt().haptics().play(kind);
}

void slide::playContinuousHaptic(float intensity, float sharpness, float duration) {
  Loadhaptic();
  if (levelLoader.vibrate == 0) rt().haptics().playContinuous(intensity, sharpness, duration);
}

}  // namespace axle
