// The finish chest on "chestepic": it keeps the end-bonus gem count the car fills, and when the
// car's run ends it shows the level-complete panel or, on a reward level with a locked skin,
// the skin offer; either way it starts the progress meter and hides the banner.
#pragma once

#include <cstdint>

#include "flow/LevelLoader.h"
#include "platform/component.h"

namespace axle {

class ParticleEffect;
class SceneObject;

class openchestcoin : public Component {
  AXLE_COMPONENT(openchestcoin)
 private:
  ParticleEffect* coinchest = nullptr;

 public:
  SceneObject* levelcomp = nullptr;

 private:
  bool one = false;

 public:
  std::int32_t gem = 0;  // end-bonus gems collected behind the finish

 private:
  LevelLoader levelLoader;

 public:
  SceneObject* rewardcam = nullptr;
  SceneObject* progression = nullptr;

  // The car's end-bonus run ended: decide what the player sees next.
  void winsoon();
};

}  // namespace axle
