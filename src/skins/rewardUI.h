// The skin reward popup, shown by the finish chest on a reward level in place of the
// level-complete panel, together with the showcase of the offered skin. Claim (rewardclaim)
// asks for a rewarded ad; its reward unlocks and equips every shown skin and loads the next
// level at once. Decline (nothanks) loads the next level 0.1 s later and asks for an
// interstitial. Either end banks the chest's end-bonus gems once, adds a tenth to the chest
// progress, stores the next level index (no wrap: reward levels are early ones), reports
// "level_finish" with the payout's map and counts the level.
//
// Only the first end to come banks, reports and loads: a second decline press inside the
// 0.1 s, or a reward arriving after a decline, finds `banked` set (a late reward still
// unlocks its skin).
//
// Layout: the popup is child 0 of "rewardcamera"; child 1 of that object holds the seven
// showcases in catalogue order (showcase k shows skin k + 1).
#pragma once

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"
#include "shared/LevelLoader.h"

namespace axle {

class SceneObject;
class UiButton;
struct SkinUnlock;

class rewardUI : public Component {
  AXLE_COMPONENT(rewardUI)
 public:
  rewardUI();

  void describe(FieldVisitor& v) override;
  void loaded() override;
  void creation() override;

  // Claim button: a rewarded ad for the shown skin; "skin_unlock" goes out on the press.
  void rewardclaim();
  // Decline button.
  void nothanks();

 private:
  LevelLoader levelLoader;
  SceneObject* progression = nullptr;  // "progression", found at creation
  SceneObject* chestepic = nullptr;    // "chestepic", found when banking

 public:
  EventParams reward;

 private:
  UiButton* rewardclaim2 = nullptr;
  SceneObject* diamonds = nullptr;  // "diamonds", found when loaded
  float time = 0;
  bool banked = false;
  Lifeline lifeline_;

  void rewardclaim1();
  void nextlevel();
  void unlockShownSkins();
  // Returns false, doing nothing, when the level was banked already.
  bool bankLevel();
  void reportLevel();

  void LoadCurrentlevel();
  void SaveCurrentlevel();
  void Loadgem();
  void Savegem();
  void Loadcount();
  void Savecount();
  void Saveselection();
  void Saveunlock(const SkinUnlock& skin);
};

}  // namespace axle
