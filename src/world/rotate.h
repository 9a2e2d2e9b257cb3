// A spinner driven by the physics step: turns `startp` degrees about its local axes every
// step, and stops for good once the player's run is over (the race flag `end`). Out of the
// play (farFromPlay) it only counts the turns it owes, and makes them, one by one as the steps
// would have, when it is back in the play or anything could read it (Runtime::leftUndone).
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
  void catchUp() override;

 private:
  void makeOwedTurns();

  RaceFlags* flags_ = nullptr;  // the race flags, found once at creation
  std::int64_t owed_ = 0;       // turns not made while out of the play
  bool named_ = false;          // named to the runtime since its last catch-up
};

}  // namespace axle
