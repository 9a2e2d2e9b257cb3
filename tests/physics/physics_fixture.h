// A small world for physics tests: an engine with Bullet physics, scenes built in code, and a
// spy component that records the contact callbacks it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "support/code_scenes.h"

namespace axle::test {

// One line per callback: "<spy>:<hook>:<other object's name>", "<spy>:<hook>:-<tag>" when the
// other side is gone.
using ContactLog = std::vector<std::string>;

class ContactSpy : public Component {
  AXLE_COMPONENT(ContactSpy)
 public:
  ContactSpy(ContactLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  std::function<void(const Contact&)> onCollisionEnter;
  std::function<void(const Contact&)> onTriggerEnter;
  std::function<void(const Contact&)> onTriggerStay;

  void triggerEnter(const Contact& c) override {
    note("triggerEnter", c);
    if (onTriggerEnter) onTriggerEnter(c);
  }
  void triggerStay(const Contact& c) override {
    note("triggerStay", c);
    if (onTriggerStay) onTriggerStay(c);
  }
  void triggerExit(const Contact& c) override { note("triggerExit", c); }
  void collisionEnter(const Contact& c) override {
    note("collisionEnter", c);
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void collisionExit(const Contact& c) override { note("collisionExit", c); }

 private:
  void note(const char* hook, const Contact& c) {
    const std::string other = c.otherObject ? c.otherObject->name() : "-" + std::string(c.otherTag);
    log_.push_back(name_ + ":" + hook + ":" + other);
  }
  ContactLog& log_;
  std::string name_;
};

// Sets a body's velocity before every step, as the game's cars do.
class Driver : public Component {
  AXLE_COMPONENT(Driver)
 public:
  Vec3 velocity{};
  bool keepVertical = true;  // leave the vertical speed to physics
  void physicsStep() override {
    RigidBody* rb = object().getComponent<RigidBody>();
    Vec3 v = velocity;
    if (keepVertical) v.y = rb->velocity().y;
    rb->setVelocity(v);
  }
};

// Scene pieces.
inline SceneObject& box(World& w, const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                        SceneObject* parent = nullptr) {
  SceneObject& o = w.createObject(name, parent);
  o.transform().setLocalPosition(position);
  auto& c = o.addComponent<BoxCollider>();
  c.setSize(size);
  c.setTrigger(trigger);
  return o;
}
// A 20 x 1 x 20 ground box whose top is at y = 0.
inline SceneObject& ground(World& w, Vec3 center = {0, -0.5f, 0}, Vec3 size = {20, 1, 20}) {
  return box(w, "ground", center, size);
}
inline RigidBody& body(SceneObject& o, float mass = 1.0f) {
  auto& rb = o.addComponent<RigidBody>();
  rb.mass = mass;
  return rb;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setSceneProvider(&scenes);
    engine.setPhysics(&physics);
    engine.setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
  }

  // Builds the scene and runs its first frame (loaded, creation; no physics step yet).
  void load(const std::function<void(World&)>& build) {
    engine.start(scenes.add(build));
    engine.runFrame();
  }
  // Runs frames until `seconds` of engine time have passed (50 physics steps a second).
  void simulate(float seconds) { engine.runFor(seconds); }
  // Runs until exactly `count` more physics steps have been taken.
  void steps(int count) {
    for (int taken = 0; taken < count;) {
      engine.runFrame();
      taken += engine.physicsStepsLastFrame();
    }
  }

  ContactSpy& spy(SceneObject& o, const std::string& name) { return o.addComponent<ContactSpy>(log, name); }

  // Lines of the log that start with `prefix`.
  ContactLog linesOf(const std::string& prefix) const {
    ContactLog out;
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  int count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  CodeScenes scenes;
  BulletPhysics physics;
  Engine engine;
  ContactLog log;
  std::vector<std::string> logLines;
};

}  // namespace axle::test
