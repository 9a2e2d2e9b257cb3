// A player car built in code, on an engine with Bullet physics, a scripted finger, the local
// haptics stand-in and an in-memory store. The car matches the level files' variant layout:
//
//   Main Camera (MainCamera)   Camera, cameramovement
//   car                        slide, RigidBody (rotation frozen)
//     body                     lifted by the drag (its collision box is "collider")
//     rw, lw                   wheels with solid box colliders, at +-1 to start
//     collider (Player)        the car's collision box, kept at the body's height
//     trail, trail1            wheel trails
//     wind, wind1, firer, firel  effects the boost time-out stops
//   HUD: slider (UiSlider), islider (UiImage), lose (UiImage, UiButton, two children),
//        popreward, popreward1 (UiText, Animator)
//   winbase at z = 100, a 40 x 1 x 400 ground box with its top at y = 0
//
// Each test may change the pieces in `extra` before the scene is built.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "car/slide.h"
#include "engine/engine.h"
#include "engine/memory_settings_store.h"
#include "engine/physics/bullet_physics.h"
#include "engine/pointer_source.h"
#include "engine/sdk/local_haptics.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/scene_names.h"
#include "support/code_scenes.h"
#include "world/cameramovement.h"

namespace axle::test {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kStep = 0.02f;

inline SceneObject& solidBox(World& w, const std::string& name, Vec3 position, Vec3 size,
                             const std::string& tag = "Untagged", bool trigger = false,
                             SceneObject* parent = nullptr) {
  SceneObject& o = w.createObject(name, parent);
  o.setTag(tag);
  o.transform().setLocalPosition(position);
  auto& c = o.addComponent<BoxCollider>();
  c.setSize(size);
  c.setTrigger(trigger);
  return o;
}

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setSceneProvider(&scenes);
    engine.setPhysics(&physics);
    engine.setPointerSource(&finger);
    engine.setHaptics(&haptics);
    engine.setSettings(&store);
  }

  // Builds the scene, runs its first frame (creation) and, when `started`, sets the race flag.
  void build(bool started = true, const std::function<void(World&)>& extra = {}) {
    engine.start(scenes.add([this, extra](World& w) {
      buildCamera(w);
      if (withHud) {
        buildHud(w);
        SceneObject& finish = w.createObject(names::kFinishMarker);
        finish.transform().setLocalPosition({0, 0, 100});
      }
      if (withGround) ground = &solidBox(w, "ground", {0, -0.5f, 150}, {40, 1, 400});
      buildCar(w);
      if (extra) extra(w);
    }));
    engine.runFrame();
    camera = mainCameraMovement(engine);
    ASSERT_NE(camera, nullptr);
    camera->start = started;
  }

  void buildCamera(World& w) {
    SceneObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setLocalPosition({0, 5, -9});
    cam.addComponent<Camera>();
    cam.addComponent<cameramovement>();
  }

  void buildHud(World& w) {
    SceneObject& hud = w.createObject("HUD");
    slider = &w.createObject(names::kProgressBar, &hud).addComponent<UiSlider>();
    fill = &w.createObject(names::kProgressFill, &hud).addComponent<UiImage>();
    fill->fill = 0;
    SceneObject& loseScreen = w.createObject(names::kLoseScreen, &hud);
    loseImage = &loseScreen.addComponent<UiImage>();
    loseImage->setEnabled(false);
    loseButton = &loseScreen.addComponent<UiButton>();
    loseButton->setEnabled(false);
    w.createObject("title", &loseScreen).setActive(false);
    w.createObject("retry", &loseScreen).setActive(false);
    for (const char* name : {names::kTirePopup, names::kSecondTirePopup}) {
      SceneObject& p = w.createObject(name, &hud);
      p.addComponent<UiText>();
      auto& a = p.addComponent<Animator>();
      a.states.push_back({"scale", 0.4f, false, "", {}, {}});
    }
  }

  void buildCar(World& w) {
    SceneObject& o = w.createObject("car");
    o.transform().setLocalPosition(carStart);
    rb = &o.addComponent<RigidBody>();
    rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
    car = &o.addComponent<slide>();
    car->rotatespeed = 0.5f;
    car->speed = 10;
    car->speedf = 10;
    car->body = &w.createObject(names::kBody, &o);
    car->body->transform().setLocalPosition({0, -0.3f, 0});
    car->rw = &solidBox(w, names::kRightWheel, {1, 0.4f, 0}, {0.35f, 0.8f, 0.8f}, "Untagged", false, &o);
    car->lw = &solidBox(w, names::kLeftWheel, {-1, 0.4f, 0}, {0.35f, 0.8f, 0.8f}, "Untagged", false, &o);
    solidBox(w, names::kCollider, {0, 0.75f, 0}, {1.3f, 0.5f, 2.4f}, tags::kPlayer, false, &o);
    car->trail = &w.createObject("trail", &o);
    car->trail1 = &w.createObject("trail1", &o);
    for (ParticleEffect** e : {&car->wind, &car->wind1, &car->firer, &car->firel}) {
      *e = &w.createObject("effect", &o).addComponent<ParticleEffect>();
      (*e)->looping = true;
    }
  }

  // Runs frames until exactly `count` more physics steps have been taken.
  void steps(int count) {
    for (int taken = 0; taken < count;) {
      engine.runFrame();
      taken += engine.physicsStepsLastFrame();
    }
  }
  Vec3 carAt() const { return car->transform().position(); }
  float rightWheelX() const { return car->rw->transform().localPosition().x; }
  float bodyY() const { return car->body->transform().localPosition().y; }
  int landings() const { return haptics.played(HapticKind::Success); }

  CodeScenes scenes;
  BulletPhysics physics;
  Engine engine;
  ScriptedPointer finger;
  LocalHaptics haptics;
  MemorySettingsStore store;

  bool withGround = true;
  bool withHud = true;  // the HUD pieces and "winbase"
  Vec3 carStart{0, 0, 0};
  SceneObject* ground = nullptr;
  slide* car = nullptr;
  RigidBody* rb = nullptr;
  cameramovement* camera = nullptr;
  UiSlider* slider = nullptr;
  UiImage* fill = nullptr;
  UiImage* loseImage = nullptr;
  UiButton* loseButton = nullptr;
};

}  // namespace axle::test
