/*
 * Turns the player car's trigger and collision contacts on the track into changes of its speed,
 * segments, boost state and effects. The four contact entry points pick a handler by the contact's
 * tag and report whether one matched. Blocks spend a segment while `car.i` is above zero and
 * otherwise end the run. Zones and pads share one boost state: `speedon` marks a running boost and
 * `speedf` holds the speed that speedoff puts back. The class keeps no state of its own; results
 * go to the car, the race flags and the touched objects.
 */
#include "car/obstacle_rules.h"

#include "car/body_segments.h"
#include "car/car_rules.h"
#include "car/contact_switches.h"
#include "car/scaler.h"
#include "car/slide.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/mesh_collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr float kBlockPenalty = 0.5f;
constexpr float kFireGrowth = 1.05f;
using carrules::kAfterPadSpeed, carrules::kNitroGain, carrules::kPadSeconds, carrules::kPadSpeed,
    carrules::kZoneSpeed;
// The continuous buzz of a speed boost.
constexpr float kBoostIntensity = 0.5f;
constexpr float kBoostSharpness = 0.0f;
constexpr float kBoostSeconds = 1.0f;

SceneObject* firstChild(SceneObject* o) { return o && o->childCount() > 0 ? o->child(0) : nullptr; }

// Zones are painted every step they are in; copying only a changed material keeps that free.
void paint(const Contact& c, const Material& material) {
  if (!c.otherObject) return;
  auto* renderer = c.otherObject->getComponent<MeshRenderer>();
  if (renderer && !(renderer->material == material)) renderer->material = material;
}

// The scale compounds with each call: a flame at scale 1 is at about 1.158 after three nitros
// (1.05 x 1.05 x 1.05).
void growFire(ParticleEffect* fire) {
  if (!fire) return;
  Transform& t = fire->object().transform();
  t.setLocalScale(t.localScale() * kFireGrowth);
}

}  // namespace

bool ObstacleRules::triggerEnter(slide& car, const Contact& c) {
  if (c.compareTag(tags::kGate)) {
    pass(car, c);
  } else if (c.compareTag(tags::kTire)) {
    tire(car);
  } else if (c.compareTag(tags::kBlock)) {
    blockHit(car, c, BlockKind::Trigger);
  } else if (c.compareTag(tags::kDeadly)) {
    dead(car);
  } else if (c.compareTag(tags::kNitro)) {
    nitro(car, c);
  } else {
    return false;
  }
  return true;
}

bool ObstacleRules::triggerStay(slide& car, const Contact& c) {
  if (c.compareTag(tags::kSpeedZone)) {
    speedZone(car, c);
  } else if (c.compareTag(tags::kBoostPad)) {
    boostPad(car, c);
  } else {
    return false;
  }
  return true;
}

bool ObstacleRules::triggerExit(slide& car, const Contact& c) {
  if (!c.compareTag(tags::kSpeedZone)) return false;
  paint(c, car.m2);
  return true;
}

bool ObstacleRules::collisionEnter(slide& car, const Contact& c) {
  if (!c.compareTag(tags::kBlock)) return false;
  blockHit(car, c, BlockKind::Solid);
  return true;
}

// Replaces the speed instead of subtracting the boost, so a pad's 63 becomes the 45 that boostPad
// stored in `speedf`.
void ObstacleRules::speedoff(slide& car) {
  car.speedon = false;
  car.speed = car.speedf;
}

void ObstacleRules::wheelHit(slide& car) {
  if (car.rwp && car.rwp->isPlaying()) return;
  play(car.rwp);
  play(car.lwp);
}

void ObstacleRules::destroyed(slide& car) {
  if (RaceFlags* flags = raceFlags(car.rt())) flags->end = true;
  car.lost = true;
  play(car.expl);
  if (car.rw) car.rw->setActive(false);
  if (car.lw) car.lw->setActive(false);
}

void ObstacleRules::pass(slide& car, const Contact& c) {
  car.playHaptic(HapticKind::LightImpact);
  // A gate at a scene root has no frame around it to pop or to open.
  SceneObject* frame = c.otherObject ? c.otherObject->parent() : nullptr;
  // The haptic has already played by now, so a gate without a parent is still felt.
  if (!frame) return;
  if (auto* pop = frame->getComponent<scaler>()) pop->goscale = true;
  if (auto* animator = frame->getComponent<Animator>()) animator->setTrigger("scale");
  // The gate is the way through its wall: the wall no longer stops or hits the car.
  if (frame->compareTag(tags::kBlock)) {
    disableComponent<BoxCollider>(frame);
    disableComponent<MeshCollider>(frame);
  }
}

void ObstacleRules::tire(slide& car) {
  car.playHaptic(HapticKind::SoftImpact);
  if (RaceFlags* flags = raceFlags(car.rt())) flags->speedt = true;
  BodySegments::gain(car);
}

void ObstacleRules::blockHit(slide& car, const Contact& c, BlockKind kind) {
  car.playHaptic(HapticKind::RigidImpact);
  if (RaceFlags* flags = raceFlags(car.rt())) flags->speedt = false;
  car.speed -= kBlockPenalty;
  wheelHit(car);
  // A block acts once: with its colliders off it neither stops nor hits the car again.
  disableComponent<BoxCollider>(c.otherObject);
  // A trigger block keeps its mesh collider as it is; only a solid hit turns that off.
  if (kind == BlockKind::Solid) disableComponent<MeshCollider>(c.otherObject);
  disableComponent<BoxCollider>(firstChild(c.otherObject));
  // With `car.i` above zero a segment takes the hit, and drop is told which kind of block it was.
  // At zero the car itself is lost.
  if (car.i > 0) {
    BodySegments::drop(
        car, kind == BlockKind::Trigger ? BodySegments::Drop::TriggerBlock : BodySegments::Drop::SolidBlock);
  } else {
    destroyed(car);
  }
}

// Ends the run without looking at `car.i`, so spare segments do not help here.
void ObstacleRules::dead(slide& car) {
  car.speed = 0;
  play(car.expl);
  if (RaceFlags* flags = raceFlags(car.rt())) flags->end = true;
  car.lost = true;  // unlike a block, the wheels stay on
}

void ObstacleRules::nitro(slide& car, const Contact& c) {
  if (RaceFlags* flags = raceFlags(car.rt())) flags->nitro = true;
  // `onenitro` limits starting the flames to the first nitro; the growth and the speed gain below
  // apply to each one.
  if (!car.onenitro) {
    play(car.firer);
    play(car.firel);
    car.onenitro = true;
  }
  // Every nitro makes the flames bigger, without limit.
  growFire(car.firel);
  growFire(car.firer);
  car.speed += kNitroGain;
  disableComponent<MeshRenderer>(c.otherObject);
}

void ObstacleRules::speedZone(slide& car, const Contact& c) {
  paint(c, car.m1);
  if (RaceFlags* flags = raceFlags(car.rt())) flags->go = true;
  keepPlaying(car.wind1);
  keepPlaying(car.firel);
  keepPlaying(car.firer);
  // The contact repeats while the car stays in the zone, so the speed is saved only when the boost
  // starts. Saving it again on the next step would store 37 in `speedf` in place of, say, 20.
  if (!car.speedon) {
    car.playContinuousHaptic(kBoostIntensity, kBoostSharpness, kBoostSeconds);
    car.speedf = car.speed;
    car.speed = kZoneSpeed;
    car.speedon = true;
  }
  car.waitc = true;  // (re)arms the time-out that ends the zone's boost
}

void ObstacleRules::boostPad(slide& car, const Contact& c) {
  paint(c, car.m1);
  // Besides leaving a running boost alone, this keeps speedoff from being scheduled again on each
  // step spent on the pad. The paint above is applied either way.
  if (car.speedon) return;
  car.playContinuousHaptic(kBoostIntensity, kBoostSharpness, kBoostSeconds);
  car.speedf = kAfterPadSpeed;
  car.speed = kPadSpeed;
  car.speedon = true;
  car.invokeLater(&slide::speedoff, kPadSeconds);
}

}  // namespace axle
