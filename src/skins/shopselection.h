// The skin shop panel: one button per shop skin (children 0..5 of the panel's child 4, in
// shop order) and a purchase button. A purchase costs 250 gems and unlocks a skin drawn at
// random among the shop skins still locked; it does not equip it (the skin's button does).
// Buttons of unlocked skins are white, those of locked skins grey and disabled.
//
// The shop counts only an unlock value of exactly 1 as unlocked: a button whose value is
// neither 0 nor 1 is never recoloured, and such a skin can still be bought. Creation paints
// but never enables a button; checkcolor, after a purchase, enables but never disables one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/component.h"
#include "platform/event_params.h"
#include "shared/LevelLoader.h"

namespace axle {

class UiText;

class shopselection : public Component {
  AXLE_COMPONENT(shopselection)
 public:
  shopselection();

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

  // Purchase button.
  void randombutton();
  // Recolours the skin buttons from the stored unlock values.
  void checkcolor();
  // Close button: hides the panel (the banner stays as it is).
  void exitshop();
  // Writes the stored gem balance to both labels: at creation, in the first frame after each
  // opening and after a purchase, so the open shop always shows what the player has.
  void showgem();

 private:
  LevelLoader levelLoader;
  UiText* gem = nullptr;
  UiText* shopgem = nullptr;     // the panel's own balance label
  std::int64_t lastFrame_ = -2;  // the last frame the panel was open in

 public:
  EventParams reward;

 private:
  // How a recolouring treats the buttons' component for each unlock value.
  enum class Paint { AtCreation, AfterPurchase };
  void paintButtons(Paint when);
  bool allBought() const;
  std::int32_t unlockOf(std::size_t shopIndex) const;
  void unlock(std::size_t shopIndex);

  void Loadgem();
  void Savegem();
  void Loadunlocks();
  void Saveunlock(std::size_t shopIndex);
};

}  // namespace axle
