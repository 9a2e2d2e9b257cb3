// The finish chest on "chestepic": it keeps the end-bonus gem count the car fills, and when the
// car's run ends it shows the level-complete panel or, on a reward level with a locked skin,
// the skin offer; either way it starts the progress meter and hides the banner.
//
// Two entries decide: winsoon(), which the car calls when its run ends and which repeats the
// decision on every call, and the chest's own touch handler, which acts once per level and
// stops the player's car. Reward levels are stored indices 2, 4, 6, 8, 9, 12 and 15.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "shared/LevelLoader.h"
#include "shared/finish_chest.h"

namespace axle {

class ParticleEffect;
class SceneObject;

class openchestcoin : public Component, public FinishChest {
  AXLE_COMPONENT(openchestcoin)
 private:
  ParticleEffect* coinchest = nullptr;  // the chest's coin burst

 public:
  SceneObject* levelcomp = nullptr;  // "levelcomp", the level-complete panel

 private:
  bool one = false;  // the touch handler has run

 private:
  LevelLoader levelLoader;

 public:
  SceneObject* rewardcam = nullptr;    // "rewardcamera": camera, child 0 popup, child 1 showcases
  SceneObject* progression = nullptr;  // "progression", the chest progress meter

  void describe(FieldVisitor& v) override;
  // Looks up "levelcomp", "rewardcamera" and "progression".
  void creation() override;
  // The touch handler: the first touch by the player's car decides and stops the car.
  void collisionEnter(const Contact& c) override;

  void winsoon() override;

  // Stored level indices 0..15 in this set offer a skin.
  static bool isRewardLevel(std::int32_t level);

 private:
  void nothanks();

  // Shows the level-complete panel or the skin offer; true when a skin is offered.
  bool decide();
  // The reward popup with the level's skin; false when the level has none to offer.
  bool offerSkin();
  // The showcase index of the skin this level offers, if any.
  std::optional<int> chooseOffer() const;
  bool owned(int showcase) const;
  bool allOwned() const;
  void levelCompleteDisplay();
  void playCoinchest();
  void startMeter();

  void LoadCurrentlevel();
  void LoadUnlocks();
  void Loadyellowch();
  void Loadredcar();
  void Loadpurplech();
  void Loadgirl();
  void Loadorangecar();
  void Loadpirate();
  void Loadpurplecar();
};

}  // namespace axle
