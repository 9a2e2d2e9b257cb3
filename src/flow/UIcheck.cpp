/*
 * Runs a level scene's menu: start, retry, shop, settings and rewarded extras. creation() first
 * settles which level belongs on screen, then fills labels, button colours and the level_start
 * parameters from the stored settings; the operations registered in describe() react to presses
 * afterwards. levelLoader is the working copy of the stored values, so operations that change one
 * load it, modify it and save it again. Rewards take a detour: askReward() hands a method to the
 * ad manager, and that method does the granting.
 */
#include "flow/UIcheck.h"

#include <algorithm>
#include <array>
#include <string>

#include "car/slide.h"
#include "flow/diamonds.h"
#include "platform/analytics.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/BannerManager.h"
#include "services/InterstitialManager.h"
#include "services/RewardManager.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
// Positions among the children of `setting`, used for both showing and painting; reordering those
// children in the scene would swap the two buttons.
constexpr std::size_t kSoundButton = 0;
constexpr std::size_t kHapticsButton = 1;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
// Levels 1, 5, 10, 15, 20, 25 and 30 offer no extra wheel.
constexpr std::array<std::int32_t, 7> kNoExtraWheel{0, 4, 9, 14, 19, 24, 29};

// Accepts null, so a scene may leave any of these objects unassigned.
void show(SceneObject* o, bool active) {
  if (o) o->setActive(active);
}

// Switches one component only; the object and its children stay active.
template <class T>
void enable(SceneObject* o, bool enabled) {
  if (!o) return;
  if (T* c = o->getComponent<T>()) c->setEnabled(enabled);
}

SceneObject* childOf(SceneObject* o, std::size_t index) { return o ? o->child(index) : nullptr; }
}  // namespace

// These parameters never change afterwards; give100gem() sends them with each press.
UIcheck::UIcheck() { reward.set("placement", "extragem"); }

void UIcheck::describe(FieldVisitor& v) {
  v.field("start", start);
  v.field("setting", setting);
  v.field("gem", gem);
  v.field("levelnum", levelnum);
  v.field("store1", store1);
  v.field("progression", progression);
  v.field("extrawheelui", extrawheelui);
  v.field("rocketui", rocketui);
  v.field("barrelui", barrelui);
  v.field("mineui", mineui);
  v.field("lose", lose);
  v.field("diamonds", diamonds);
  v.field("shop", shop);
  v.field("extra", extra);
  v.field("panel", panel);
  // give100gem1 and extrawheel1 are not registered, because they are reached as reward callbacks.
  v.operation("startgame", this, &UIcheck::startgame);
  v.operation("replay1", this, &UIcheck::replay1);
  v.operation("setting1", this, &UIcheck::setting1);
  v.operation("haptic", this, &UIcheck::haptic);
  v.operation("sound", this, &UIcheck::sound);
  v.operation("replay", this, &UIcheck::replay);
  v.operation("store", this, &UIcheck::store);
  v.operation("give100gem", this, &UIcheck::give100gem);
  v.operation("extrawheel", this, &UIcheck::extrawheel);
}

void UIcheck::loaded() {
  rt().setTargetFrameRate(60);
  // The starting point for the duration that replay() reports.
  time = rt().time();
}

// The level check comes first because a mismatch loads another scene and returns before any label
// is filled. With 7 stored and scene 3 active, scene 7 is loaded; once the two agree, setup goes
// on.
void UIcheck::creation() {
  LoadCurrentlevel();
  if (!storedLevelIsLoadable()) {
    levelLoader.currentlevel = rt().activeSceneIndex();
  } else if (levelLoader.currentlevel != rt().activeSceneIndex()) {
    replay1();
    return;
  }
  // Counted from zero: scene 4 is labelled "LEVEL 5" and, being in kNoExtraWheel, hides
  // extrawheelui.
  const std::int32_t level = levelLoader.currentlevel;
  if (levelnum) levelnum->text = "LEVEL " + std::to_string(level + 1);
  if (std::find(kNoExtraWheel.begin(), kNoExtraWheel.end(), level) != kNoExtraWheel.end())
    show(extrawheelui, false);
  maincar = rt().find(names::kMainCar);
  Loadgem();
  if (gem) gem->text = std::to_string(levelLoader.gem);
  Loadhaptic();
  paintSetting(kHapticsButton, levelLoader.vibrate);
  Loadsound();
  paintSetting(kSoundButton, levelLoader.sound);
  // Must precede fillLevelStart(), which derives level_count from it: a stored 4 is reported as 5.
  Loadcount();
  fillLevelStart();
  enable<UiImage>(panel, false);
  BannerManager::ShowBannerAd(rt());
}

bool UIcheck::storedLevelIsLoadable() {
  const std::int32_t level = levelLoader.currentlevel;
  if (level >= 0 && level < rt().sceneCount()) return true;
  rt().log("settings: \"currentlevel\" holds " + std::to_string(level) + ", not a level scene (0.." +
           std::to_string(rt().sceneCount() - 1) + "); playing scene " +
           std::to_string(rt().activeSceneIndex()) + " and leaving the stored value as it is");
  return false;
}

// Filled once per scene and kept until startgame() sends it, so the parameters describe the level
// as it was at setup.
void UIcheck::fillLevelStart() {
  levelstart.set("level_number", saturatingAdd(levelLoader.currentlevel, 1));
  levelstart.set("level_name", "pyramids");
  levelstart.set("level_count", saturatingAdd(levelLoader.levelcount, 1));
  levelstart.set("level_diff", "easy");
  levelstart.set("level_loop", std::int32_t{1});
  levelstart.set("level_random", std::int32_t{0});
  levelstart.set("level_type", "normal");
  levelstart.set("game_mode", "normal");
}

void UIcheck::startgame() {
  show(start, false);
  show(store1, false);
  show(setting, false);
  // Without race flags the menu still closes and the event still goes out.
  if (RaceFlags* race = raceFlags(rt())) race->start = true;
  // Disabling the image on the parent leaves its children drawn, so child 0 (an image) and child 1
  // (a text) are each switched off as well.
  enable<UiImage>(progression, false);
  enable<UiImage>(childOf(progression, 0), false);
  enable<UiText>(childOf(progression, 1), false);
  show(shop, false);
  show(extrawheelui, false);
  show(rocketui, false);
  show(barrelui, false);
  show(mineui, false);
  rt().analytics().report("level_start", levelstart);
}

// Reloads the stored level without reporting a loss or raising the play count, unlike replay().
void UIcheck::replay1() {
  LoadCurrentlevel();
  rt().loadScene(levelLoader.currentlevel);
}

void UIcheck::replay() {
  if (lose) lose->setEnabled(false);
  LoadCurrentlevel();
  // The steps below still use this object and the payout's component, so they rely on the current
  // scene outliving this call.
  rt().loadScene(levelLoader.currentlevel);
  // The loss goes out in the payout's long-lived "level_finish" map; without it there is
  // nothing to report, but the retry itself still happens.
  if (EventParams* finish = levelFinishMap()) {
    // Overwrites two entries of the payout's own map; its other entries are sent as they stand.
    finish->set("result", "lose");
    // Loaded at 12.0 and retried at 47.5 gives 35.5.
    finish->set("time", rt().time() - time);
    rt().analytics().report("level_finish", *finish);
  }
  // Read afresh, raised and saved, so a count of 4 becomes 5 and the next creation() reports
  // level_count 6.
  Loadcount();
  levelLoader.levelcount = saturatingAdd(levelLoader.levelcount, 1);
  Savecount();
  InterstitialManager::Request(rt(), "ad-replay");
}

EventParams* UIcheck::levelFinishMap() const {
  // Qualified because the member `diamonds` hides the component type of the same name. The
  // returned pointer refers into that component, so the caller doesn't own it.
  auto* payout = diamonds ? diamonds->getComponent<axle::diamonds>() : nullptr;
  return payout ? &payout->levelFinish() : nullptr;
}

// The banner and the open shop alternate: opening hides the banner, closing brings it back.
void UIcheck::store() {
  if (shop && shop->activeSelf()) {
    shop->setActive(false);
    BannerManager::ShowBannerAd(rt());
  } else {
    show(shop, true);
    BannerManager::HideBannerAd(rt());
  }
}

void UIcheck::give100gem() {
  askReward("shop100gem", &UIcheck::give100gem1);
  // Marks the press, not the payout: it is sent whether or not a reward follows.
  rt().analytics().report("extragem", reward);
}

void UIcheck::give100gem1() {
  // Loaded again so that gems saved while the ad ran are kept: 250 in the store becomes 350.
  Loadgem();
  levelLoader.gem = saturatingAdd(levelLoader.gem, 100);
  Savegem();
  if (gem) gem->text = std::to_string(levelLoader.gem);
}

void UIcheck::extrawheel() {
  askReward("extrawheel", &UIcheck::extrawheel1);
  // Withdrawn as soon as the ad is asked for, without waiting for the reward.
  show(extrawheelui, false);
}

void UIcheck::extrawheel1() {
  // Stays null when creation() left early for another scene.
  if (!maincar) return;
  if (slide* car = maincar->getComponentInChildren<slide>()) car->extrawheel();
}

// Without an ad manager nothing is asked and onReward never runs. The placement and showr are set
// before ShowRewardAd() so that they are in place when the request starts.
void UIcheck::askReward(const char* placement, void (UIcheck::*onReward)()) {
  RewardManager* ads = RewardManager::Instance(rt());
  if (!ads) return;
  ads->reward1.set("placement", placement);
  ads->showr = true;
  ads->ShowRewardAd(lifeline_.bind(this, onReward));
}

void UIcheck::setting1() {
  SceneObject* soundButton = childOf(setting, kSoundButton);
  // The sound button's state decides for both, so one press brings them back in step even if they
  // differed.
  const bool shown = soundButton && soundButton->activeSelf();
  show(soundButton, !shown);
  show(childOf(setting, kHapticsButton), !shown);
}

// Starts from the stored value, not the copy in memory, so the flip applies to what was last
// saved.
void UIcheck::haptic() {
  Loadhaptic();
  levelLoader.vibrate = toggleSetting(levelLoader.vibrate, kHapticsButton);
  Savehaptic();
}

void UIcheck::sound() {
  Loadsound();
  levelLoader.sound = toggleSetting(levelLoader.sound, kSoundButton);
  Savesound();
}

std::int32_t UIcheck::toggleSetting(std::int32_t value, std::size_t child) {
  // Normalises as it flips: 0 becomes 1, and any other value, say 5, becomes 0.
  const std::int32_t toggled = value != 0 ? 0 : 1;
  paintSetting(child, toggled);
  return toggled;
}

void UIcheck::paintSetting(std::size_t child, std::int32_t value) {
  SceneObject* button = childOf(setting, child);
  if (!button) return;
  // Nonzero paints grey and zero white, for both buttons alike.
  if (auto* image = button->getComponent<UiImage>()) image->color = value != 0 ? kGrey : kWhite;
}

// Each helper below moves one key between the settings and levelLoader. The current level has a
// load but no save here: this class follows the stored level and doesn't advance it.
void UIcheck::LoadCurrentlevel() {
  loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
void UIcheck::Loadhaptic() { loadStored(rt().settings(), keys::vibrate, levelLoader.vibrate); }
void UIcheck::Savehaptic() { saveStored(rt().settings(), keys::vibrate, levelLoader.vibrate); }
void UIcheck::Loadsound() { loadStored(rt().settings(), keys::sound, levelLoader.sound); }
void UIcheck::Savesound() { saveStored(rt().settings(), keys::sound, levelLoader.sound); }
void UIcheck::Loadgem() { loadStored(rt().settings(), keys::gem, levelLoader.gem); }
void UIcheck::Savegem() { saveStored(rt().settings(), keys::gem, levelLoader.gem); }
void UIcheck::Savecount() { saveStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }
void UIcheck::Loadcount() { loadStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }

}  // namespace axle
