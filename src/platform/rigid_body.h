// A rigid body: the object (with the colliders on it and below it) is moved by physics.
// Dynamic bodies fall, collide and are pushed; kinematic ones are moved only by game code
// through their transform. The editor values may be changed at run time; the physics picks
// them up before its next step.
//
// Velocities are in metres per second and degrees per second, in world space. A velocity set
// here reaches the simulation before the next step; reading it returns what was last set or,
// after a step, what the simulation made of it.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class RigidBody : public Component {
  AXLE_COMPONENT(RigidBody)
 public:
  float mass = 1.0f;  // kilograms, above 0
  // Share of the linear velocity lost per second: each step scales it by 1 / (1 + drag * dt).
  float drag = 0.0f;
  bool useGravity = true;
  bool isKinematic = false;
  // Constraints, on the world axes.
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  void describe(FieldVisitor& v) override;

  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(Vec3 degreesPerSecond);
  // A kinematic body is no longer moved by physics and keeps no velocity.
  void setKinematic(bool kinematic) { isKinematic = kinematic; }

  // The physics engine's side: velocities game code set since the last step, and the
  // simulated ones after it (which clears the pending writes).
  bool velocityPending() const { return velocityPending_; }
  bool angularVelocityPending() const { return angularPending_; }
  void storeSimulated(Vec3 velocity, Vec3 angularVelocity);

 private:
  Vec3 velocity_{};
  Vec3 angularVelocity_{};
  bool velocityPending_ = false;
  bool angularPending_ = false;
};

}  // namespace axle
