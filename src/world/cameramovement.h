// The chase camera on the scene's main camera. Each frame it keeps the camera at the measured
// offset from the shown car's aim point ("eyetarget"), eases back to its starting rotation and
// widens or narrows the field of view for the speed effects. It also carries the level's race
// flags (RaceFlags); once `end` is set the camera freezes.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "shared/race_flags.h"

namespace axle {

class Camera;
class ParticleEffect;
class Runtime;
class SceneObject;

class cameramovement : public Component, public RaceFlags {
  AXLE_COMPONENT(cameramovement)
 public:
  Vec3 offset{};   // camera minus aim point; each boost start nudges it up and back
  Vec3 offset2{};  // sidepos minus aim point
  Vec3 offsetp{};  // offset1 minus aim point
  Vec3 offset1{};
  Vec3 rot{};
  Vec3 rot1{};
  Vec3 rotf{};                    // camera Euler angles when the aim point was bound
  SceneObject* target = nullptr;  // the aim point followed (its transform)

 private:
  SceneObject* targeto = nullptr;
  ParticleEffect* wind = nullptr;   // tire-boost streaks, bound by targetfinder
  ParticleEffect* wind1 = nullptr;  // nitro streaks
  bool one = false;                 // a boost start has been applied
  SceneObject* windo = nullptr;
  Vec3 desiredposition{};

 public:
 private:
  bool waitc = false;   // 1 s tire-boost timer running
  bool waitc1 = false;  // 2 s slow-down timer running
  float time = 0;       // start of whichever timer runs; both share it
  bool one1 = false;
  bool one2 = false;

 public:
  Vec3 sidepos{};
  Vec3 sider{};
  bool sideview = false;

 private:
  Quat fr{};
  Quat siderot{};

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

  // Binds the camera to the active "eyetarget" and measures the follow offset from it.
  void targetfinder();

 private:
  void moveFieldOfView(float goal, float rate);
  void nudgeOffset();
  // The tire-boost and slow-down timers: when `seconds` have passed since the start, one step
  // of the field of view back toward rest, then the effect flag and the timer clear.
  struct Timer {
    bool& started;
    bool& running;
    bool& effect;
    float seconds;
    float returnRate;
  };
  void runTimer(Timer timer, float now);

  Camera* camera_ = nullptr;  // this object's Camera, found once at creation
};

// The chase camera component on the main camera, or nullptr.
cameramovement* mainCameraMovement(Runtime& rt);

}  // namespace axle
