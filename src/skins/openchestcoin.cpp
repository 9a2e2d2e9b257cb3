/*
 * Ends the level at the chest, either when the car calls winsoon() or when the car's collider
 * touches it. Both ways run decide(), which reloads the stored level and unlock values and then
 * either offers a skin on the reward camera or shows the level-complete panel with its gem count.
 * The progress meter starts after either outcome. Objects found at creation may be null, and the
 * helpers then do nothing.
 */
#include "skins/openchestcoin.h"

#include <array>
#include <string>

#include "car/slide.h"
#include "flow/progressionUI.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_text.h"
#include "services/BannerManager.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
// Bits 2, 4, 6, 8, 9, 12 and 15 are set.
constexpr std::uint32_t kRewardLevels = 0x9354;  // bit L set: stored index L offers a skin
constexpr std::int32_t kLastRewardLevel = 15;
constexpr int kShowcases = 7;  // skins 1..7; showcase index = skin number - 1
constexpr std::int32_t kAlwaysOrange = 9;
constexpr int kOrangecar = 4;
constexpr int kPurplecar = 6;
constexpr int kLastOfferScene = 15;
constexpr std::size_t kPopup = 0;
constexpr std::size_t kShowcaseHolder = 1;
constexpr std::size_t kBonusPanel = 2;
constexpr std::size_t kLastPanelChild = 4;

// Up to each level, the first of these that is still locked is offered.
struct OfferRow {
  std::int32_t upToLevel;
  int showcase;
};
// Rows must stay in ascending level order, as the first match wins. At level 6 with showcases 2
// and 3 owned, the rows for 2 and 4 are passed over, 6 and 8 are owned, and showcase 5 is offered
// if locked. Showcase 4 comes only from kAlwaysOrange, and 6 is the fallback after the table.
constexpr std::array<OfferRow, 5> kOffers{{{2, 0}, {4, 1}, {6, 2}, {8, 3}, {12, 5}}};

// Passes null through, so look-ups can be nested without a check at each step.
SceneObject* childOf(SceneObject* o, std::size_t index) { return o ? o->child(index) : nullptr; }

void show(SceneObject* o, bool active) {
  if (o) o->setActive(active);
}

void enableCamera(SceneObject* o, bool enabled) {
  if (!o) return;
  if (auto* camera = o->getComponent<Camera>()) camera->setEnabled(enabled);
}
}  // namespace

void openchestcoin::describe(FieldVisitor& v) {
  v.field("coinchest", coinchest);
  v.field("gem", gem);
  v.operation("nothanks", this, &openchestcoin::nothanks);
}

void openchestcoin::creation() {
  levelcomp = rt().find(names::kLevelComplete);
  rewardcam = rt().find(names::kRewardCamera);
  progression = rt().find(names::kProgression);
}

bool openchestcoin::isRewardLevel(std::int32_t level) {
  // The range test comes first because shifting by a negative count, or by 32 or more, is
  // undefined.
  return level >= 0 && level <= kLastRewardLevel && ((kRewardLevels >> level) & 1u) != 0;
}

void openchestcoin::winsoon() {
  decide();
  startMeter();
  BannerManager::HideBannerAd(rt());
}

// Wheels, body and the opponent all touch the chest; only the player's car, found up the
// touching collider's parents, opens it. Anything else leaves the chest waiting for the car.
void openchestcoin::collisionEnter(const Contact& c) {
  if (one || !c.otherObject) return;
  slide* car = c.otherObject->getComponentInParent<slide>();
  if (!car) return;
  decide();
  startMeter();
  // Later touches return at the top, so the meter is not started again by this path.
  one = true;
  car->win = true;
  BannerManager::HideBannerAd(rt());
}

// True when a skin is offered, false when the level-complete display was shown instead.
bool openchestcoin::decide() {
  LoadCurrentlevel();
  LoadUnlocks();
  // With all seven owned no offer is tried, not even the one at level 9.
  if (!allOwned()) {
    if (isRewardLevel(levelLoader.currentlevel) && offerSkin()) return true;
    // offerSkin() may have switched the camera and popup on before finding nothing to offer; this
    // undoes it.
    enableCamera(rewardcam, false);
    show(childOf(rewardcam, kPopup), false);
  }
  levelCompleteDisplay();
  playCoinchest();
  BannerManager::HideBannerAd(rt());
  return false;
}

bool openchestcoin::offerSkin() {
  if (levelcomp) levelcomp->root().setActive(true);
  enableCamera(rewardcam, true);
  show(childOf(rewardcam, kPopup), true);
  const std::optional<int> offer = chooseOffer();
  if (!offer) return false;
  show(childOf(childOf(rewardcam, kShowcaseHolder), static_cast<std::size_t>(*offer)), true);
  return true;
}

// Returns a showcase index, or nullopt when nothing is left to offer. Stored level 15 lies past
// the last row (12), so it goes straight to the purplecar fallback.
std::optional<int> openchestcoin::chooseOffer() const {
  const std::int32_t level = levelLoader.currentlevel;
  if (level == kAlwaysOrange) return kOrangecar;  // offered even when owned
  for (const OfferRow& row : kOffers)
    if (level <= row.upToLevel && !owned(row.showcase)) return row.showcase;
  if (owned(kPurplecar)) return std::nullopt;
  // The loaded scene, not the stored index, decides the last offer.
  if (rt().activeSceneIndex() > kLastOfferScene) return std::nullopt;
  return kPurplecar;
}

bool openchestcoin::owned(int showcase) const {
  // Order is the showcase index order and must agree with kOrangecar, kPurplecar and kOffers. The
  // index is not range-checked, so callers must pass 0 to 6.
  const std::array<std::int32_t, kShowcases> unlocks{
      levelLoader.yellowch,  levelLoader.redcar, levelLoader.purplech, levelLoader.girl,
      levelLoader.orangecar, levelLoader.pirate, levelLoader.purplecar};
  return unlocks[static_cast<std::size_t>(showcase)] != 0;
}

bool openchestcoin::allOwned() const {
  for (int showcase = 0; showcase < kShowcases; ++showcase)
    if (!owned(showcase)) return false;
  return true;
}

void openchestcoin::levelCompleteDisplay() {
  for (std::size_t k = 0; k <= kBonusPanel; ++k) show(childOf(levelcomp, k), true);
  // Child 0 of the bonus panel carries the text: 12 gems read "+12".
  if (SceneObject* label = childOf(childOf(levelcomp, kBonusPanel), 0))
    if (auto* text = label->getComponent<UiText>()) text->text = "+" + std::to_string(gem);
  for (std::size_t k = kBonusPanel + 1; k <= kLastPanelChild; ++k) show(childOf(levelcomp, k), true);
}

void openchestcoin::playCoinchest() {
  if (coinchest) coinchest->play();
}

void openchestcoin::startMeter() {
  if (!progression) return;
  if (auto* meter = progression->getComponent<progressionUI>()) meter->updateprogress();
}

// After an offer, decide() has skipped the level-complete display, so this brings up its last
// child alone.
void openchestcoin::nothanks() { show(childOf(levelcomp, kLastPanelChild), true); }

void openchestcoin::LoadCurrentlevel() {
  loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel);
}
// Has to run before allOwned() and chooseOffer(), which read only these loaded copies and not the
// settings.
void openchestcoin::LoadUnlocks() {
  Loadyellowch();
  Loadredcar();
  Loadpurplech();
  Loadgirl();
  Loadorangecar();
  Loadpirate();
  Loadpurplecar();
}
void openchestcoin::Loadyellowch() { loadStored(rt().settings(), keys::yellowch, levelLoader.yellowch); }
void openchestcoin::Loadredcar() { loadStored(rt().settings(), keys::redcar, levelLoader.redcar); }
void openchestcoin::Loadpurplech() { loadStored(rt().settings(), keys::purplech, levelLoader.purplech); }
void openchestcoin::Loadgirl() { loadStored(rt().settings(), keys::girl, levelLoader.girl); }
void openchestcoin::Loadorangecar() { loadStored(rt().settings(), keys::orangecar, levelLoader.orangecar); }
void openchestcoin::Loadpirate() { loadStored(rt().settings(), keys::pirate, levelLoader.pirate); }
void openchestcoin::Loadpurplecar() { loadStored(rt().settings(), keys::purplecar, levelLoader.purplecar); }

}  // namespace axle
