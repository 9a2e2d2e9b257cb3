// A player car for the end-bonus tests: the slide with the parts its end-bonus rules touch
// (wheels, hit and coin effects, the explosion), optionally on a kinematic body with two wheel
// colliders that a Pusher moves forward each physics step until the car's run is won.
#pragma once

#include <string>

#include "car/slide.h"
#include "platform/box_collider.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "shared/scene_names.h"

namespace axle::test {

inline ParticleEffect& effectOn(SceneObject& parent, std::string name) {
  return parent.addChild(std::move(name)).addComponent<ParticleEffect>();
}

inline slide& buildBonusCar(World& w, std::string name = names::kMainCar) {
  SceneObject& car = w.createObject(std::move(name));
  car.setTag(tags::kPlayer);
  auto& s = car.addComponent<slide>();
  s.rw = &car.addChild(names::kRightWheel);
  s.lw = &car.addChild(names::kLeftWheel);
  s.rwp = &effectOn(car, "rwp");
  s.lwp = &effectOn(car, "lwp");
  s.coinp = &effectOn(car, "coinp");
  s.coinp1 = &effectOn(car, "coinp1");
  s.expl = &effectOn(car, "expl");
  return s;
}

// Moves its object `step` metres along z each physics step while the car has not won.
class Pusher : public Component {
  AXLE_COMPONENT(Pusher)
 public:
  float step = 0.25f;
  void physicsStep() override {
    if (auto* car = object().getComponent<slide>(); car && car->win) return;
    Vec3 p = object().transform().position();
    p.z += step;
    object().transform().setPosition(p);
  }
};

// Wheels 2 m apart on a kinematic body, pushed forward.
inline void makePushedCar(slide& s) {
  SceneObject& car = s.object();
  auto& rb = car.addComponent<RigidBody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  for (SceneObject* wheel : {s.rw, s.lw}) wheel->addComponent<BoxCollider>().setSize({0.4f, 0.8f, 0.8f});
  s.rw->transform().setLocalPosition({1, 0.4f, 0});
  s.lw->transform().setLocalPosition({-1, 0.4f, 0});
  car.addComponent<Pusher>();
}

}  // namespace axle::test
