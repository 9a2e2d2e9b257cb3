#include "flow/diamonds.h"

#include <algorithm>
#include <string>

#include "flow/progressionUI.h"
#include "platform/analytics.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/transform.h"
#include "platform/ui_button.h"
#include "platform/ui_element.h"
#include "platform/ui_text.h"
#include "services/InterstitialManager.h"
#include "services/RewardManager.h"
#include "shared/finish_chest.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr std::int32_t kLastLevel = 49;
// After the last level the game goes on from here plus one (level 7).
constexpr std::int32_t kWrapLevel = 5;
constexpr float kFirstIconSpeed = 1200;
constexpr float kSpeedStep = 65;
// Icon 19 on would stand still or fly away from the target at the step's speed; a floor
// keeps every icon arriving.
constexpr float kSlowestIcon = 30;

float iconSpeed(std::size_t i) {
  return std::max(kFirstIconSpeed - kSpeedStep * static_cast<float>(i), kSlowestIcon);
}

// Where the icon is drawn follows where it flies (see the header).
void moveIcon(SceneObject& icon, Vec3 to) {
  icon.transform().setPosition(to);
  if (auto* ui = icon.getComponent<UiElement>()) ui->offset = {to.x, to.y};
}
}  // namespace

void diamonds::describe(FieldVisitor& v) {
  v.field("gem", gem);
  v.field("progression", progression);
  v.field("gemreward", gemreward);
  v.field("nothanksgem", nothanksgem);
  v.field("topdiamond", topdiamond);
  v.field("check", check);
  v.operation("gemanim", this, &diamonds::gemanim);
  v.operation("gemanimreward", this, &diamonds::gemanimreward);
  v.operation("nextlevel", this, &diamonds::nextlevel);
}

void diamonds::creation() {
  fillLevelFinish();
  // Find-by-tag sees shown objects only: collect the icons before hiding them with us.
  rt().findAllWithTag(tags::kGemIcon, diamond);
  object().setActive(false);
  time = rt().time();
}

void diamonds::fillLevelFinish() {
  LoadCurrentlevel();
  Loadcount();
  levelfinish.set("level_number", saturatingAdd(levelLoader.currentlevel, 1));
  levelfinish.set("level_name", "pyramids");
  levelfinish.set("level_count", saturatingAdd(levelLoader.levelcount, 1));
  levelfinish.set("level_diff", "easy");
  levelfinish.set("level_loop", std::int32_t{1});
  levelfinish.set("level_random", std::int32_t{0});
  levelfinish.set("level_type", "normal");
  levelfinish.set("game_mode", "normal");
  levelfinish.set("result", "win");
  levelfinish.set("time", std::int32_t{1});
  levelfinish.set("progress", levelLoader.currentlevel);
  levelfinish.set("continue", std::int32_t{0});
}

EventParams& diamonds::levelFinish() {
  if (levelfinish.empty()) fillLevelFinish();
  return levelfinish;
}

void diamonds::gemanim() {
  if (nothanksgem) nothanksgem->setEnabled(false);
  pay(1);
}

void diamonds::gemanimreward() {
  // Off for good, whether or not an ad shows.
  if (gemreward) gemreward->setEnabled(false);
  RewardManager* ads = RewardManager::Instance(rt());
  if (!ads) return;
  ads->showr = true;
  ads->reward1.set("placement", "GemMultiply");
  ads->ShowRewardAd(lifeline_.bind(this, &diamonds::gemanimreward1));
}

void diamonds::gemanimreward1() { pay(3); }

void diamonds::pay(std::int32_t times) {
  object().setActive(true);
  // Collect and three-times may both pay; the icons fly once.
  if (!hasRoutines()) startRoutine(DoCheck());
  chestepic = rt().find(names::kChest);
  const FinishChest* chest = chestepic ? chestepic->getComponent<FinishChest>() : nullptr;
  Loadgem();
  levelLoader.gem = saturatingAdd(levelLoader.gem, std::int64_t{times} * (chest ? chest->gem : 0));
  Savegem();
  if (gem) gem->text = std::to_string(levelLoader.gem);
}

bool diamonds::lastIconArrived() const {
  return approxEqual(diamond.back()->transform().position(), topdiamond->transform().position());
}

Routine diamonds::DoCheck() {
  // Nothing to fly, or the last icon already there: the payout is over at once.
  if (diamond.empty() || !topdiamond || lastIconArrived()) {
    nextlevel();
    co_return;
  }
  while (true) {
    const Vec3 target = topdiamond->transform().position();
    const float dt = rt().deltaTime();
    for (std::size_t i = 0; i < diamond.size(); ++i) {
      SceneObject& icon = *diamond[i];
      moveIcon(icon, approach(icon.transform().position(), target, iconSpeed(i) * dt));
    }
    if (lastIconArrived()) {
      nextlevel();
      co_return;
    }
    co_await nextFrame();
  }
}

void diamonds::nextlevel() {
  if (onenext) return;
  onenext = true;
  EventParams& finish = levelFinish();  // before the next index is stored
  LoadCurrentlevel();
  // The start screen plays the open scene for an index it cannot load; so the level just
  // played is that scene.
  if (levelLoader.currentlevel < 0) levelLoader.currentlevel = rt().activeSceneIndex();
  if (levelLoader.currentlevel >= kLastLevel) {
    levelLoader.currentlevel = kWrapLevel;
    SaveCurrentlevel();
    LoadCurrentlevel();
  }
  ++levelLoader.currentlevel;
  SaveCurrentlevel();
  if (auto* meter = progression ? progression->getComponent<progressionUI>() : nullptr) meter->saveprogress();
  rt().loadScene(levelLoader.currentlevel);
  finish.set("time", rt().time() - time);
  rt().analytics().report("level_finish", finish);
  Loadcount();
  levelLoader.levelcount = saturatingAdd(levelLoader.levelcount, 1);
  Savecount();
  // Levels 1 and 2 end without an interstitial.
  if (levelLoader.currentlevel > 1) InterstitialManager::Request(rt(), "ad-nextlevel");
}

void diamonds::LoadCurrentlevel() {
  loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
void diamonds::SaveCurrentlevel() {
  saveStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
void diamonds::Loadgem() { loadStored(rt().settings(), keys::gem, levelLoader.gem); }
void diamonds::Savegem() { saveStored(rt().settings(), keys::gem, levelLoader.gem); }
void diamonds::Loadcount() { loadStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }
void diamonds::Savecount() { saveStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }

}  // namespace axle
