/*
 * Carries out the two ways a reward level can end. The claim goes out to the ad manager and comes
 * back in rewardclaim1(), while the decline goes straight to bankLevel() and loads the next level
 * from the delayed nextlevel(). Both pass through bankLevel(), which stores the new level index,
 * the gems and the meter's progress, and then through reportLevel(). levelLoader is only a working
 * copy here: running totals are read from the settings just before they are changed and written
 * back right after, so a stale copy never overwrites a newer balance.
 */
#include "skins/rewardUI.h"

#include "flow/diamonds.h"
#include "flow/progressionUI.h"
#include "platform/analytics.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "services/InterstitialManager.h"
#include "services/RewardManager.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"
#include "skins/skin_unlocks.h"

namespace axle {

namespace {
constexpr std::size_t kShowcases = 1;  // child of the popup's parent holding the showcases
}  // namespace

rewardUI::rewardUI() { reward.set("placement", "new_skin"); }

void rewardUI::describe(FieldVisitor& v) {
  v.field("rewardclaim2", rewardclaim2);
  v.operation("rewardclaim", this, &rewardUI::rewardclaim);
  v.operation("nothanks", this, &rewardUI::nothanks);
}

void rewardUI::loaded() {
  // `time` is the starting point that reportLevel() subtracts, so the reported time runs from here
  // and includes the wait on the popup.
  diamonds = rt().find(names::kGems);
  time = rt().time();
}

void rewardUI::creation() {
  progression = rt().find(names::kProgression);
  // The popup is stored shown in the scene and hides itself only after its lookup.
  object().setActive(false);
}

void rewardUI::rewardclaim() {
  if (RewardManager* ads = RewardManager::Instance(rt())) {
    ads->reward1.set("placement", "skinpopup");
    ads->showr = true;
    ads->ShowRewardAd(lifeline_.bind(this, &rewardUI::rewardclaim1));
  }
  rt().analytics().report("skin_unlock", reward);
  // One claim per popup: with the button off, a second press can't request another ad. The decline
  // button stays usable.
  if (rewardclaim2) rewardclaim2->setEnabled(false);
}

void rewardUI::rewardclaim1() {
  unlockShownSkins();
  if (!bankLevel()) return;
  // bankLevel() has left the raised index in levelLoader, so it can be used without another read
  // from the settings.
  rt().loadScene(levelLoader.currentlevel);
  reportLevel();
}

void rewardUI::nothanks() {
  if (!bankLevel()) return;
  invokeLater(&rewardUI::nextlevel, 0.1f);
  reportLevel();
}

void rewardUI::nextlevel() {
  // Runs after the delay and takes the index back from the settings, where bankLevel() saved it.
  LoadCurrentlevel();
  rt().loadScene(levelLoader.currentlevel);
  InterstitialManager::Request(rt(), "ad-nextlevel");
}

void rewardUI::unlockShownSkins() {
  // The showcases hang under the popup's own parent, so they are reached through it and not by
  // name. With no parent or no such child nothing is unlocked, and the caller still banks the
  // level.
  SceneObject* holder = object().parent() ? object().parent()->child(kShowcases) : nullptr;
  if (!holder) return;
  for (std::size_t k = 0; k < kSkinUnlocks.size(); ++k) {
    const SceneObject* showcase = holder->child(k);
    // The showcase's own active flag marks it as offered; hidden ones are passed over.
    if (!showcase || !showcase->activeSelf()) continue;
    levelLoader.*kSkinUnlocks[k].field = 1;
    Saveunlock(kSkinUnlocks[k]);
    // Selections count from 1 and showcases from 0: showcase 2 sets `purplech` to 1 and stores
    // selection 3. If several were shown, all are unlocked and the last one stays selected.
    levelLoader.selection = static_cast<std::int32_t>(k + 1);
    Saveselection();
  }
}

bool rewardUI::bankLevel() {
  if (banked) return false;
  // Set before anything is stored, so a second call can't raise the level or pay the gems again.
  banked = true;
  LoadCurrentlevel();
  // Index 4 becomes 5; at the top of the integer range the value stays there and doesn't wrap to a
  // negative index.
  levelLoader.currentlevel = saturatingAdd(levelLoader.currentlevel, 1);
  SaveCurrentlevel();
  chestepic = rt().find(names::kChest);
  const openchestcoin* chest = chestepic ? chestepic->getComponent<openchestcoin>() : nullptr;
  Loadgem();
  // The balance was read on the line above because this copy may be old. A stored 40 with 15 in
  // the chest gives 55; without a chest the balance is written back unchanged.
  levelLoader.gem = saturatingAdd(levelLoader.gem, chest ? chest->gem : 0);
  Savegem();
  if (auto* meter = progression ? progression->getComponent<progressionUI>() : nullptr) meter->saveprogress();
  return true;
}

void rewardUI::reportLevel() {
  // The level's "level_finish" map belongs to the payout; without it there is nothing to send.
  if (auto* payout = diamonds ? diamonds->getComponent<axle::diamonds>() : nullptr) {
    payout->levelfinish.set("time", rt().time() - time);
    rt().analytics().report("level_finish", payout->levelfinish);
  }
  // The count goes up even when there is no payout map to send.
  Loadcount();
  levelLoader.levelcount = saturatingAdd(levelLoader.levelcount, 1);
  Savecount();
}

void rewardUI::LoadCurrentlevel() {
  loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
void rewardUI::SaveCurrentlevel() {
  saveStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
void rewardUI::Loadgem() { loadStored(rt().settings(), keys::gem, levelLoader.gem); }
void rewardUI::Savegem() { saveStored(rt().settings(), keys::gem, levelLoader.gem); }
void rewardUI::Loadcount() { loadStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }
void rewardUI::Savecount() { saveStored(rt().settings(), keys::levelcount, levelLoader.levelcount); }
void rewardUI::Saveselection() { saveStored(rt().settings(), keys::selection, levelLoader.selection); }
void rewardUI::Saveunlock(const SkinUnlock& skin) {
  saveStored(rt().settings(), skin.key, levelLoader.*skin.field);
}

}  // namespace axle
