/*
 * Hands the editor values to a visitor by name, and marks velocities written by game code as
 * pending until a physics result replaces them.
 */
#include "platform/rigid_body.h"

#include "platform/fields.h"

namespace axle {

void RigidBody::describe(FieldVisitor& v) {
  v.field("mass", mass);
  v.field("drag", drag);
  v.field("useGravity", useGravity);
  v.field("isKinematic", isKinematic);
  v.field("freezePositionX", freezePositionX);
  v.field("freezePositionY", freezePositionY);
  v.field("freezePositionZ", freezePositionZ);
  v.field("freezeRotationX", freezeRotationX);
  v.field("freezeRotationY", freezeRotationY);
  v.field("freezeRotationZ", freezeRotationZ);
}

void RigidBody::setVelocity(Vec3 v) {
  velocity_ = v;
  velocityPending_ = true;
}

void RigidBody::setAngularVelocity(Vec3 degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  angularPending_ = true;
}

// Pending velocities must be read before this call: it overwrites both values and drops both
// marks, even if only one was set.
void RigidBody::storeSimulated(Vec3 velocity, Vec3 angularVelocity) {
  velocity_ = velocity;
  angularVelocity_ = angularVelocity;
  velocityPending_ = false;
  angularPending_ = false;
}

}  // namespace axle
