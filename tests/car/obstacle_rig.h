// A player car built in code for the contact-rule tests, with the pieces the rules touch:
//
//   Main Camera (MainCamera)  Camera, cameramovement (the race flags)
//   car                       slide, RigidBody (no gravity)
//     body (Player)           BoxCollider, lifted by posY - 0.3 as the steering lifts it
//     rw, lw                  BoxCollider: the wheels, at +-posX
//     rwp lwp expl firer firel wind1   ParticleEffect
//     seg0..seg2              extra segments, hidden, each with its child 0 "shell"
//   popreward, popreward1     UiText, Animator with a state "scale"
//   winbase, slider, islider, lose (image, button, two children)   what the car finds by name
//   ground                    a solid floor under the car
//
// Obstacles are added with their tag and colliders; touch() then hands the car the contact
// its collider would get from the physics, so a test can send the enters, stays and exits of
// several of the car's colliders exactly as our physics reports them (one per collider pair).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "car/slide.h"
#include "engine/engine.h"
#include "engine/memory_settings_store.h"
#include "engine/physics/bullet_physics.h"
#include "engine/sdk/local_haptics.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/mesh_collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/scene_names.h"
#include "support/code_scenes.h"
#include "support/engine_checks.h"
#include "world/cameramovement.h"

namespace axle::test {

inline const Material kZoneOn{"zone_on", {1, 0.6f, 0, 1}};
inline const Material kZoneOff{"zone_off", {0.3f, 0.3f, 0.3f, 1}};
inline constexpr float kStartSpeed = 20.0f;
// The car's origin above the ground; the wheels reach from 0.05 to 0.85, the body (with its
// cabin) from 0.5 to 1.4 plus its lift.
inline constexpr float kRideHeight = 0.75f;

// How an obstacle touches the car: it is a trigger, or the car runs into it.
enum class Hit { Trigger, Solid };

class ObstacleTest : public ::testing::Test {
 public:
  ObstacleTest() {
    engine.setSceneProvider(&scenes);
    engine.setPhysics(&physics);
    engine.setSettings(&store);
    engine.setHaptics(&haptics);
  }

  // An obstacle: tagged, with a box collider (a trigger unless `solid`) and a mesh renderer.
  static SceneObject& obstacle(World& w, std::string name, std::string tag, Vec3 at, bool solid = false,
                               SceneObject* parent = nullptr) {
    SceneObject& o = w.createObject(std::move(name), parent);
    o.setTag(std::move(tag));
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.setTrigger(!solid);
    box.setSize({4, 1, 1});
    o.addComponent<MeshRenderer>();
    return o;
  }

 protected:
  // Builds the car and the camera, plus whatever `extra` adds, and runs the first frame.
  void open(int segmentsInUse = 0, const CodeScenes::Builder& extra = {}) {
    engine.start(scenes.add([this, segmentsInUse, extra](World& w) {
      buildCamera(w);
      buildCar(w, segmentsInUse);
      SceneObject& floor = w.createObject("ground");
      floor.transform().setPosition({0, -0.5f, 0});
      floor.addComponent<BoxCollider>().setSize({40, 1, 400});
      if (extra) extra(w);
    }));
    engine.runFrame();
  }

  // The contact `self` (one of the car's colliders) gets from `other`'s collider.
  Contact contact(const std::string& self, const std::string& other) {
    SceneObject& o = at(other);
    Contact c;
    c.self = at(self).getComponent<BoxCollider>();
    c.other = o.getComponent<Collider>();
    c.otherId = idOf(o);
    c.otherObject = &o;
    c.otherTag = o.tag();
    return c;
  }
  void enter(const std::string& other, const std::string& self = "car/body", Hit hit = Hit::Trigger) {
    if (hit == Hit::Trigger)
      car().triggerEnter(contact(self, other));
    else
      car().collisionEnter(contact(self, other));
  }
  void stay(const std::string& other, const std::string& self = "car/body") {
    car().triggerStay(contact(self, other));
  }
  void leave(const std::string& other, const std::string& self = "car/body") {
    car().triggerExit(contact(self, other));
  }

  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  template <class T>
  T& get(std::string_view path) {
    return componentAt<T>(engine, path);
  }
  slide& car() { return get<slide>("car"); }
  cameramovement& flags() { return get<cameramovement>("Main Camera"); }
  ParticleEffect& effect(std::string_view name) { return get<ParticleEffect>("car/" + std::string(name)); }
  bool enabled(std::string_view path) { return get<BoxCollider>(path).enabled(); }

  // Carries the car forward by teleporting it a little every physics step, whatever its own
  // driving does.
  void driveThrough(float toZ) {
    for (float z = car().transform().position().z; z < toZ; z += 0.25f) {
      car().transform().setPosition({0, kRideHeight, z});
      steps(1);
    }
  }

  // Runs whole frames until `count` more physics steps have been taken.
  void steps(int count) {
    for (int taken = 0; taken < count;) {
      engine.runFrame();
      taken += engine.physicsStepsLastFrame();
    }
  }

  // Spreads the wheels to +-posX and lifts the body to posY - 0.3, where the steering puts them.
  static void shape(slide& s, float posX, float posY) {
    s.posX = posX;
    s.posY = posY;
    s.rw->transform().setLocalPosition({posX, -0.3f, 0});
    s.lw->transform().setLocalPosition({-posX, -0.3f, 0});
    s.body->transform().setLocalPosition({0, posY - 0.3f, 0});
  }

  CodeScenes scenes;
  BulletPhysics physics;
  MemorySettingsStore store;
  LocalHaptics haptics;
  Engine engine;

 private:
  // Stable per object; the physics gives each collider its own id the same way.
  std::uint32_t idOf(const SceneObject& o) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&o));
  }

  static void buildCamera(World& w) {
    SceneObject& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 5, -9});
    cam.addComponent<Camera>();
    cam.addComponent<cameramovement>();
  }

  static ParticleEffect& effectObject(SceneObject& car, std::string name, bool looping) {
    auto& e = car.addChild(std::move(name)).addComponent<ParticleEffect>();
    e.looping = looping;
    e.duration = 0.5f;
    return e;
  }

  static void buildCar(World& w, int segmentsInUse) {
    SceneObject& o = w.createObject("car");
    o.transform().setPosition({0, kRideHeight, 0});
    auto& body = o.addComponent<RigidBody>();
    body.useGravity = false;
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    auto& s = o.addComponent<slide>();
    s.speed = kStartSpeed;
    s.m1 = kZoneOn;
    s.m2 = kZoneOff;
    SceneObject& hull = o.addChild(names::kBody, tags::kPlayer);
    auto& hullBox = hull.addComponent<BoxCollider>();
    hullBox.setSize({1.2f, 0.9f, 2.4f});
    hullBox.setCenter({0, 0.2f, 0});
    for (const char* name : {names::kRightWheel, names::kLeftWheel})
      o.addChild(name).addComponent<BoxCollider>().setSize({0.35f, 0.8f, 0.8f});
    s.body = &hull;
    s.rw = o.findChild(names::kRightWheel);
    s.lw = o.findChild(names::kLeftWheel);
    s.rwp = &effectObject(o, "rwp", false);
    s.lwp = &effectObject(o, "lwp", false);
    s.expl = &effectObject(o, "expl", false);
    s.firer = &effectObject(o, "firer", true);
    s.firel = &effectObject(o, "firel", true);
    s.wind1 = &effectObject(o, "wind1", true);
    for (int k = 0; k < 3; ++k) {
      SceneObject& seg = o.addChild("seg" + std::to_string(k));
      seg.transform().setLocalPosition({0, 0.75f, -2.4f * static_cast<float>(k + 1)});
      seg.addChild("shell").addComponent<MeshRenderer>();
      for (int anchor = 1; anchor < 5; ++anchor) seg.addChild("anchor" + std::to_string(anchor));
      s.carbody.push_back(&seg);
    }
    s.i = segmentsInUse;
    shape(s, 0.85f, 0.3f);
    for (const char* name : {names::kTirePopup, names::kSecondTirePopup}) {
      SceneObject& popup = w.createObject(name);
      popup.addComponent<UiText>();
      auto& pop = popup.addComponent<Animator>();
      AnimState scale;
      scale.name = "scale";
      pop.states.push_back(scale);
      pop.defaultState = "scale";
    }
    w.createObject(names::kFinishMarker).transform().setPosition({0, 0, 300});
    w.createObject(names::kProgressBar).addComponent<UiSlider>();
    w.createObject(names::kProgressFill).addComponent<UiImage>();
    SceneObject& lose = w.createObject(names::kLoseScreen);
    lose.addComponent<UiImage>().setEnabled(false);
    lose.addComponent<UiButton>().setEnabled(false);
    lose.addChild("title").setActive(false);
    lose.addChild("retry").setActive(false);
  }
};

}  // namespace axle::test
