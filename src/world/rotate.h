// A spinner driven by the physics step: turns `startp` degrees about its local axes every
// step, and stops for good once the player's run is over (the race flag `end`).
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class RigidBody;
struct RaceFlags;

class rotate : public Component {
  AXLE_COMPONENT(rotate)
 private:
  Vec3 m_EulerAngleVelocity{};
  RigidBody* rb = nullptr;

 public:
  Vec3 startp{};  // degrees about local x, y, z per physics step

 private:
  Quat q{};

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void physicsStep() override;

 private:
  RaceFlags* flags_ = nullptr;  // the race flags, found once at creation
};

}  // namespace axle
