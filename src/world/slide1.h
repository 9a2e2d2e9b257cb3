// The opponent car: a copy of the stretch car driven by chance. Every half second `randompos`
// picks a spread and a height (0 to 3); each frame the wheels and body move toward them, the
// opponent's progress fill moves toward z / z("winbase") and the speed-zone boost times out;
// each physics step it probes the ground under itself, aligns to it and, once the race has
// started and until `lost` or `enemyend`, drives straight ahead at `speed`. Its collider is
// tagged "enemy" (the finish line tells the cars apart by it). Track contacts:
//   "tire"   +0.3 speed, the pickup goes away, the next segment shows and the rear moves back;
//   "block"  a coin flip: half are ignored; a counted one sparks, +0.2 speed, costs a segment
//            (never the run) and hides lost segments with `cubecheck`;
//   "dead"   the opponent is destroyed: speed 0 and the explosion; it stands still from then on
//            (no boost, zone or pickup changes its speed any more);
//   "mine"   the mine's explosion, sparks and a segment, without a speed change;
//   "speed"  (every step inside) speed 37 and a 3 s boost that ends at 28.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/math.h"
#include "shared/LevelLoader.h"
#include "shared/car_contacts.h"
#include "shared/car_motion.h"
#include "shared/scene_names.h"

namespace axle {

struct RaceFlags;

class ParticleEffect;
class RigidBody;
class SceneObject;
class UiImage;
class UiSlider;

class slide1 : public Component {
  AXLE_COMPONENT(slide1)
 public:
  slide1();

  Vec3 startmousep{};
  Vec3 currentmousep{};
  float Xdistance = 0;
  float posX = 0;  // wheel half-spread goal, [0.7, 3.5]
  float posY = 0;  // body height goal (+0.3), [0, 3]
  float posX1 = 0;
  float rotZ = 0;
  std::vector<SceneObject*> carbody;  // body segments in order; k is shown while k < i
  std::int32_t i = 0;                 // segments carried; the next one to gain
  bool go = false;
  float rotatespeed = 0;
  float speed = 0;
  float speedgreen = 0;
  SceneObject* rw = nullptr;
  SceneObject* lw = nullptr;
  SceneObject* body = nullptr;
  Material m1;               // a speed zone's look while the opponent is in it
  Material m2;               // and after it left
  Quat q{0, 0, 0, 0};        // rotation from world up to the ground normal under the car
  SceneObject* g = nullptr;  // the object the last ground probe hit
  bool waitc = false;        // the speed-zone boost timer is armed
  float time = 0;            // its start, in game time
  bool one1 = false;         // the timer has taken its start time
  ParticleEffect* rwp = nullptr;
  ParticleEffect* lwp = nullptr;
  ParticleEffect* rwp1 = nullptr;
  ParticleEffect* lwp1 = nullptr;
  ParticleEffect* expl = nullptr;
  ParticleEffect* firer = nullptr;
  ParticleEffect* firel = nullptr;
  SceneObject* winbase = nullptr;  // "winbase"
  SceneObject* slider = nullptr;   // "eslider"
  SceneObject* islider = nullptr;  // "eislider"
  SceneObject* rear = nullptr;     // rear part with a rearback and two followstatic children; may be absent
  SceneObject* rearon = nullptr;   // the object carrying the opponent's `rear` component
  SceneObject* eyetarget = nullptr;
  bool speedon = false;  // the speed-zone boost is on
  float timeone = 0;
  bool timepassed = false;

 private:
  LevelLoader levelLoader;

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;
  void physicsStep() override;
  void triggerEnter(const Contact& c) override;
  void triggerStay(const Contact& c) override;
  void triggerExit(const Contact& c) override;

  // Picks a random spread and height every 0.5 s.
  Routine randompos();
  // Hides the segments from `i` on, one per frame.
  Routine cubecheck();

  // The opponent ran into something deadly: it no longer changes speed.
  bool wrecked() const { return wrecked_; }

 private:
  void LoadCurrentlevel();

  void progressFill(float dt);
  void moveWheelsAndBody(float dt);
  void boostTimer(float now);
  void probeGround();

  void tire(const Contact& c);
  void block(const Contact& c);
  void dead();
  void mine(const Contact& c);
  void speedZone(const Contact& c);
  // Shared by counted blocks and mines: sparks and the other's box collider off; then the rear
  // moved forward, one segment less and the hiding walk.
  void strike(SceneObject* other);
  void loseSegment();
  void sparks();
  void changeSpeed(float newSpeed);

  // The rear part moves to the back of the last segment in use.
  void rearBackTo(SceneObject& segment);
  void rearForward(std::int32_t carried);
  // The `rear` piece onto `holder`, gliding to its place there: on a segment, or on the bare car.
  void moveRearon(SceneObject* holder, bool bare);
  void pointRearFollowers(SceneObject& host, names::Anchors at);
  bool segmentInRange(std::int32_t k) const;
  // Sizes what contacts use later (scratch list, the segments' child lists, a walk's frame)
  // so a race's hits allocate nothing.
  void reserveForRace();

  bool wrecked_ = false;
  RigidBody* rb_ = nullptr;
  RaceFlags* race_ = nullptr;  // the race flags, found once at creation
  EulerDistance alignment_;    // of the car's rotation from the ground's
  UiImage* fill_ = nullptr;
  CarContacts contacts_;  // one rule per other collider, whichever collider of ours touched
  std::vector<Component*> scratch_;
};

}  // namespace axle
