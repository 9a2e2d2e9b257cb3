// The level controller and start-screen HUD, one per level scene. At creation it makes sure
// the loaded scene is the stored level (otherwise it loads that one and does nothing else),
// shows the level number, the gem balance and the settings buttons' colours, and fills the
// "level_start" parameters, then shows the banner. The start button's startgame() hides the
// start screen, sets the race flag `start` and reports "level_start". The start screen also
// offers the skin shop, an extra wheel and +100 gems for a rewarded ad; the lose screen's
// button runs replay(), which reports the loss, counts the attempt and reloads the level.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/event_params.h"
#include "services/ad_common.h"
#include "shared/LevelLoader.h"

namespace axle {

class SceneObject;
class UiButton;
class UiText;

class UIcheck : public Component {
  AXLE_COMPONENT(UIcheck)
 public:
  UIcheck();

  SceneObject* start = nullptr;    // start screen with the start button
  SceneObject* setting = nullptr;  // child 0: sound button, child 1: haptics button
  UiText* gem = nullptr;
  UiText* levelnum = nullptr;
  SceneObject* store1 = nullptr;       // opens the skin shop
  SceneObject* progression = nullptr;  // chest meter: image, child 0 fill image, child 1 text
  SceneObject* extrawheelui = nullptr;
  SceneObject* rocketui = nullptr;
  SceneObject* barrelui = nullptr;
  SceneObject* mineui = nullptr;
  UiButton* lose = nullptr;  // the lose screen's button
  SceneObject* diamonds = nullptr;

 private:
  LevelLoader levelLoader;

 public:
  SceneObject* shop = nullptr;
  EventParams levelstart;  // "level_start", filled at creation
  EventParams reward;      // "extragem"
  SceneObject* maincar = nullptr;
  std::int32_t extra = 0;
  SceneObject* panel = nullptr;  // overlay whose image is switched off at creation
  float time = 0;                // engine time when loaded: the level's clock starts here

  void describe(FieldVisitor& v) override;
  void loaded() override;
  void creation() override;

  void startgame();
  void replay1();
  void setting1();
  void haptic();
  void sound();

  // The start screen's ad-backed offers and the retry after a loss.
  void replay();
  void store();
  void give100gem();
  void extrawheel();

 private:
  // Reward callbacks, bound through `lifeline_` so a reward arriving after this scene unloaded
  // does nothing.
  void give100gem1();
  void extrawheel1();
  // Arms the rewarded placement for `placement` and asks it for an ad paying `onReward`.
  void askReward(const char* placement, void (UIcheck::*onReward)());
  // The "level_finish" map of the `diamonds` object's payout, or nullptr.
  EventParams* levelFinishMap() const;

 private:
  void LoadCurrentlevel();
  void Savegem();
  void Savecount();
  void Loadhaptic();
  void Savehaptic();
  void Loadsound();
  void Savesound();
  void Loadgem();
  void Loadcount();

  // A stored index outside the build list cannot be loaded; play the open scene instead.
  bool storedLevelIsLoadable();
  void fillLevelStart();
  // Returns the toggled setting and colours settings button `child` for it.
  std::int32_t toggleSetting(std::int32_t value, std::size_t child);
  // White for 0 (on), grey otherwise.
  void paintSetting(std::size_t child, std::int32_t value);

  Lifeline lifeline_;
};

}  // namespace axle
