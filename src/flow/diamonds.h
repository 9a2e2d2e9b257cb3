// The level-complete gem payout. The chest's level-complete panel offers two buttons: collect
// (gemanim) pays the chest's end-bonus gems once, the three-times button (gemanimreward) pays
// them three times for a rewarded ad. Either shows the payout object and flies the gem icons
// to `topdiamond`; when the last (slowest) icon lands, nextlevel stores the next level index
// (after index 49 the game goes on at index 6), advances the chest progress, loads the next
// scene, reports "level_finish" and, from the move to level 3 on, asks for an interstitial.
//
// The icons are every object tagged "diamond" when the payout is created (1 to 19 of them;
// icon i flies at 1200 - 65 i units per second). They are canvas pieces: an icon's transform
// position is its offset on the canvas, so the flight the routine computes is what is drawn.
//
// `levelfinish` is the level's "level_finish" map; the other senders of that event (the
// reward popup, the retry) write into it and report it. The payout object must be shown when
// the scene loads so that its creation fills the map; creation then hides it. A scene that
// breaks that rule still sends whole reports: levelFinish() fills the map on first use (before
// any next level index is stored).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"
#include "shared/LevelLoader.h"

namespace axle {

class SceneObject;
class UiButton;
class UiText;

class diamonds : public Component {
  AXLE_COMPONENT(diamonds)
 public:
  void describe(FieldVisitor& v) override;
  void creation() override;

  // Collect: pays the end-bonus gems once and starts the icons' flight.
  void gemanim();
  // Three times: asks for a rewarded ad whose reward pays three times the gems.
  void gemanimreward();
  // Moves the game to the next level; runs once per payout, when the last icon lands.
  void nextlevel();
  // `levelfinish`, filled from the store now if creation has not filled it.
  EventParams& levelFinish();

 private:
  LevelLoader levelLoader;
  SceneObject* chestepic = nullptr;  // "chestepic", found when paying
  UiText* gem = nullptr;
  SceneObject* progression = nullptr;
  UiButton* gemreward = nullptr;
  UiButton* nothanksgem = nullptr;
  std::vector<SceneObject*> diamond;
  SceneObject* topdiamond = nullptr;

 public:
  EventParams levelfinish;
  bool check = false;

 private:
  float time = 0;
  bool onenext = false;  // nextlevel has run: a second arrival or call does nothing
  Lifeline lifeline_;

  void gemanimreward1();
  Routine DoCheck();
  // Shows the payout, starts the flight unless it runs already, and banks `times` x the gems.
  void pay(std::int32_t times);
  bool lastIconArrived() const;
  void fillLevelFinish();

  void LoadCurrentlevel();
  void SaveCurrentlevel();
  void Loadgem();
  void Savegem();
  void Loadcount();
  void Savecount();
};

}  // namespace axle
