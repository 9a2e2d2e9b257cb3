#include "car/end_bonus_rules.h"

#include <string_view>

#include "car/body_segments.h"
#include "car/contact_switches.h"
#include "car/obstacle_rules.h"
#include "car/slide.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "shared/finish_chest.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr std::int32_t kCoinGateGems = 2;
constexpr std::int32_t kGemGems = 1;

void hide(SceneObject* o) {
  if (o) o->setActive(false);
}

void openLid(SceneObject* chest) {
  if (Animator* animator = chest ? chest->getComponent<Animator>() : nullptr)
    animator->setTrigger("chestopen");
}
}  // namespace

bool EndBonusRules::triggerEnter(slide& car, const Contact& c) {
  if (c.compareTag(tags::kBonusBlock)) {
    boblockTrigger(car, c);
  } else if (c.compareTag(tags::kCoinGate)) {
    coinpass(car);
  } else if (c.compareTag(tags::kGemGate)) {
    gempass(car, c);
  } else {
    return false;
  }
  return true;
}

bool EndBonusRules::collisionEnter(slide& car, const Contact& c) {
  if (c.compareTag(tags::kBonusBlock)) {
    boblockSolid(car, c);
  } else if (c.compareTag(tags::kChest)) {
    chest(car, c);
  } else if (c.compareTag(tags::kChestRamp)) {
    chestramp(car);
  } else {
    return false;
  }
  return true;
}

// A spare segment takes the hit and vanishes at once; the bare car wins on it.
void EndBonusRules::boblockTrigger(slide& car, const Contact& c) {
  hitBoblock(car, c);
  if (car.i > 0) {
    BodySegments::drop(car, BodySegments::Drop::EndBonusBlock);
  } else {
    chestWin(car);
  }
}

// Running into a solid "boblock" always ends the run as a win, whatever the segments.
void EndBonusRules::boblockSolid(slide& car, const Contact& c) {
  hitBoblock(car, c);
  chestWin(car);
}

void EndBonusRules::hitBoblock(slide& car, const Contact& c) {
  car.playHaptic(HapticKind::RigidImpact);
  ObstacleRules::wheelHit(car);
  disableComponent<BoxCollider>(c.otherObject);
}

void EndBonusRules::coinpass(slide& car) {
  car.playHaptic(HapticKind::SoftImpact);
  if (FinishChest* box = finishChest(car)) box->gem += kCoinGateGems;
  play(car.coinp);
  play(car.coinp1);
}

void EndBonusRules::gempass(slide& car, const Contact& c) {
  disableComponent<MeshRenderer>(c.otherObject);
  if (FinishChest* box = finishChest(car)) box->gem += kGemGems;
}

// Every contact with the chest stops the car and opens the lid again.
void EndBonusRules::chest(slide& car, const Contact& c) {
  car.speed = 0;
  endRace(car);
  openLid(c.otherObject);
}

// Stops the car and opens the chest once; the run does not count as won here.
void EndBonusRules::chestramp(slide& car) {
  if (car.onechestramp) return;
  car.speed = 0;
  endRace(car);
  car.playHaptic(HapticKind::RigidImpact);
  if (FinishChest* box = finishChest(car)) {
    box->winsoon();
    openLid(car.chestepic);
  }
  car.onechestramp = true;
}

void EndBonusRules::chestWin(slide& car) {
  endRace(car);
  car.win = true;
  play(car.expl);
  hide(car.rw);
  hide(car.lw);
  // The run ends in the chest's win: its lid opens on the gems the player is paid.
  if (FinishChest* box = finishChest(car)) {
    box->winsoon();
    openLid(car.chestepic);
  }
}

void EndBonusRules::endRace(slide& car) {
  if (RaceFlags* race = raceFlags(car.rt())) race->end = true;
}

// The chest the car found at the finish; looked up now when the car has none or it has gone.
FinishChest* EndBonusRules::finishChest(slide& car) {
  auto usable = [](const SceneObject* o) { return o && o->activeInHierarchy(); };
  if (!usable(car.chestepic)) car.chestepicf();
  if (!usable(car.chestepic)) return nullptr;
  return car.chestepic->getComponent<FinishChest>();
}

}  // namespace axle
