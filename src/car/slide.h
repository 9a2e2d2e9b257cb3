// The player's stretch car. Each frame it steers from the finger's sideways drag (wheel spread
// and body lift), runs the airborne timer, the landing bounce, the trails, the progress bar and
// the speed-boost time-out; each physics step it probes the ground, aligns to it and drives by
// setting its rigid body's velocity. Contacts with tagged track objects are judged by the rule
// classes (ObstacleRules, EndBonusRules); segments are gained and dropped by BodySegments.
// Every haptic goes through the haptic gate: "vibrate" is reloaded first and only 0 plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/haptics.h"
#include "platform/material.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "shared/LevelLoader.h"
#include "shared/car_contacts.h"
#include "shared/car_motion.h"

namespace axle {

class ParticleEffect;
class RigidBody;
class SceneObject;
class UiButton;
class UiImage;
class UiSlider;
struct RaceFlags;

class slide : public Component {
  AXLE_COMPONENT(slide)
 public:
  slide();

  Vec3 startmousep{};
  Vec3 currentmousep{};
  float Xdistance = 0;
  float posX = 0;
  float posY = 0;
  std::vector<SceneObject*> carbody;  // extra body segments, in order of use
  std::int32_t i = 0;                 // segments in use
  bool go = false;
  float rotatespeed = 0;
  float speed = 0;
  SceneObject* rw = nullptr;
  SceneObject* lw = nullptr;
  SceneObject* body = nullptr;
  Material m1;  // a speed zone's look while the car is in it
  Material m2;  // and after it left
  Quat q{0, 0, 0, 0};
  SceneObject* g = nullptr;  // ground object of the last counted ground hit
  bool waitc = false;
  float time = 0;
  bool one1 = false;
  ParticleEffect* wind = nullptr;
  ParticleEffect* wind1 = nullptr;
  ParticleEffect* rwp = nullptr;
  ParticleEffect* lwp = nullptr;
  SceneObject* trail = nullptr;
  SceneObject* trail1 = nullptr;
  SceneObject* tireg = nullptr;    // "popreward"
  SceneObject* tireg1 = nullptr;   // "popreward1"
  SceneObject* poploss = nullptr;  // "poploss": the "-1" of a lost segment, found at creation
  SceneObject* slider = nullptr;
  SceneObject* islider = nullptr;
  ParticleEffect* coinp = nullptr;
  ParticleEffect* coinp1 = nullptr;
  ParticleEffect* firer = nullptr;
  ParticleEffect* firel = nullptr;
  ParticleEffect* expl = nullptr;
  bool trailon = false;
  bool speedon = false;
  float speedf = 0;
  bool win = false;
  bool lost = false;
  SceneObject* winbase = nullptr;
  SceneObject* lose = nullptr;
  SceneObject* chestepic = nullptr;

 private:
  LevelLoader levelLoader;

 public:
  SceneObject* rear = nullptr;    // rear part with a rearback; may be absent
  SceneObject* rearon = nullptr;  // object carrying a `rear` component
  bool suspend = false;
  bool suson = false;
  float tt = 0;
  bool onesus = false;
  bool susmove = false;
  bool sus1 = false;
  bool sus2 = false;
  bool sus3 = false;
  bool ramp = false;
  Vec3 fsus{};
  bool nosus = false;
  bool onechestramp = false;
  bool onenitro = false;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;
  void physicsStep() override;
  void triggerEnter(const Contact& c) override;
  void triggerStay(const Contact& c) override;
  void triggerExit(const Contact& c) override;
  void collisionEnter(const Contact& c) override;
  void collisionExit(const Contact& c) override;

  // Finds the finish chest "chestepic" and keeps it.
  void chestepicf();
  // One extra segment after a rewarded ad.
  void extrawheel();

 private:
  friend class ObstacleRules;
  friend class EndBonusRules;
  friend class BodySegments;

  void kinemon();
  void rampoff();
  void speedoff();
  // Hides the segments not in use, one per frame.
  Routine cubecheck();
  // The delayed restart of cubecheck.
  void cubecheck1();

  // The haptic gate: reloads "vibrate" and plays only when it is 0.
  void Loadhaptic();
  void playHaptic(HapticKind kind);
  void playContinuousHaptic(float intensity, float sharpness, float duration);

  // Per-frame steps, in their order.
  void airborneTimer(float now);
  void landingBounce(float dt);
  void showTrails();
  void progressBar(float dt);
  void steer(float dt);
  void placeWheels(float dt);
  void boostTimeOut(float now);
  void liftCollider();
  // Per-step steps.
  void groundContact(const RaycastHit& hit, float dt);
  void drive();
  void showLoseScreen();

  CarContacts contacts_;  // one rule per other collider, whichever of the car's colliders touched
  // Found once at creation; each may be absent, which skips only the step that needs it.
  RigidBody* rb_ = nullptr;
  RaceFlags* race_ = nullptr;
  EulerDistance alignment_;  // of the car's rotation from the ground's
  UiSlider* sliderUi_ = nullptr;
  UiImage* fillUi_ = nullptr;
  // The collision body tagged "Player" rides at the body's height, so a raised car clears
  // what passes under it, but never below where it was built: a landing dip would push it
  // into the ground. liftBy_ is its height over the body as built, restY_ its own.
  SceneObject* collider_ = nullptr;
  float liftBy_ = 0;
  float restY_ = 0;
};

}  // namespace axle
