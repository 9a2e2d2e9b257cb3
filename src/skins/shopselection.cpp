/*
 * Sells skins drawn at random and keeps the panel's buttons and gem labels in step with the
 * settings. A purchase starts in randombutton(), which tests the balance and what is left to sell,
 * draws, and passes the index to unlock(). From there each value is saved before the display is
 * refreshed, because checkcolor() and showgem() read the settings again. Shop indices run 0 to 5
 * and reach the seven-entry catalogue through kShopSkins.
 */
#include "skins/shopselection.h"

#include <string>

#include "platform/analytics.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "skins/skin_unlocks.h"

namespace axle {

namespace {
constexpr std::int32_t kPrice = 250;
constexpr std::size_t kSkinButtons = 4;  // child of the panel holding the skin buttons
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
}  // namespace

shopselection::shopselection() { reward.set("placement", "new_skin"); }

void shopselection::describe(FieldVisitor& v) {
  v.field("gem", gem);
  v.field("shopgem", shopgem);
  v.operation("randombutton", this, &shopselection::randombutton);
  v.operation("checkcolor", this, &shopselection::checkcolor);
  v.operation("exitshop", this, &shopselection::exitshop);
}

void shopselection::creation() {
  // Must come before painting, which reads the unlock values from levelLoader and not from the
  // settings.
  Loadunlocks();
  paintButtons(Paint::AtCreation);
  showgem();
}

// Frames run only while the panel shows: a gap since the last one means it was closed and has
// just been opened again (the balance may have changed meanwhile, by the +100 gems offer).
void shopselection::frame() {
  const std::int64_t now = rt().frameCount();
  // The -2 start makes the very first frame refresh too, even if its number is 0; a start of -1
  // would look like an unbroken run. After frames 10 and 11, a frame 40 differs from 12 and
  // refreshes.
  if (now != lastFrame_ + 1) showgem();
  lastFrame_ = now;
}

void shopselection::showgem() {
  Loadgem();
  const std::string balance = std::to_string(levelLoader.gem);
  if (gem) gem->text = balance;
  if (shopgem) shopgem->text = balance;
}

void shopselection::checkcolor() {
  Loadunlocks();
  paintButtons(Paint::AfterPurchase);
}

void shopselection::paintButtons(Paint when) {
  SceneObject* row = object().child(kSkinButtons);
  if (!row) return;
  for (std::size_t k = 0; k < kShopSkins.size(); ++k) {
    SceneObject* slot = row->child(k);
    if (!slot) continue;
    const std::int32_t value = unlockOf(k);
    // Any other value leaves both the colour and the button as they are.
    if (value != 0 && value != 1) continue;
    if (auto* image = slot->getComponent<UiImage>()) image->color = value == 1 ? kWhite : kGrey;
    auto* button = slot->getComponent<UiButton>();
    if (!button) continue;
    if (value == 1 && when == Paint::AfterPurchase) button->setEnabled(true);
    if (value == 0 && when == Paint::AtCreation) button->setEnabled(false);
  }
}

void shopselection::randombutton() {
  // A draw that hits an owned skin starts over. The loop can end because allBought() has just
  // shown that at least one index is still for sale.
  while (true) {
    Loadgem();
    // Exactly 250 gems is enough and leaves 0.
    if (levelLoader.gem < kPrice) return;
    Loadunlocks();
    // Has to precede the draw: with everything owned, every draw would be rejected and the loop
    // would never end.
    if (allBought()) return;
    // randomRange's upper bound is exclusive: every shop index 0..5 can come up.
    const auto drawn = static_cast<std::size_t>(rt().randomRange(0, static_cast<int>(kShopSkins.size())));
    if (unlockOf(drawn) == 1) continue;
    unlock(drawn);
    return;
  }
}

void shopselection::unlock(std::size_t shopIndex) {
  levelLoader.*kSkinUnlocks[kShopSkins[shopIndex]].field = 1;
  // Saved before checkcolor(), which reloads the unlock values and would otherwise bring back the
  // old one and leave the button grey.
  Saveunlock(shopIndex);
  checkcolor();
  // The balance is still the one randombutton() loaded, as checkcolor() touches only unlock
  // values: 600 becomes 350. It must be saved before showgem() reads it back.
  levelLoader.gem = saturatingAdd(levelLoader.gem, -kPrice);
  Savegem();
  showgem();
  rt().analytics().report("skin_unlock", reward);
}

// Uses the same test for 1 as the draw, so the two agree on what is still for sale.
bool shopselection::allBought() const {
  for (std::size_t k = 0; k < kShopSkins.size(); ++k)
    if (unlockOf(k) != 1) return false;
  return true;
}

std::int32_t shopselection::unlockOf(std::size_t shopIndex) const {
  // Two steps from shop index to field: shop index 4 gives catalogue entry 5, which is `pirate`.
  return levelLoader.*kSkinUnlocks[kShopSkins[shopIndex]].field;
}

void shopselection::exitshop() { object().setActive(false); }

void shopselection::Loadgem() { loadStored(rt().settings(), keys::gem, levelLoader.gem); }
void shopselection::Savegem() { saveStored(rt().settings(), keys::gem, levelLoader.gem); }
void shopselection::Loadunlocks() {
  // Only the six shop entries are read; `orangecar` in levelLoader is not refreshed here.
  for (std::size_t k : kShopSkins)
    loadStored(rt().settings(), kSkinUnlocks[k].key, levelLoader.*kSkinUnlocks[k].field);
}
void shopselection::Saveunlock(std::size_t shopIndex) {
  const SkinUnlock& skin = kSkinUnlocks[kShopSkins[shopIndex]];
  saveStored(rt().settings(), skin.key, levelLoader.*skin.field);
}

}  // namespace axle
