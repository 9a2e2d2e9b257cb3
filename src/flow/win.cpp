/*
 * Settles the race at the finish trigger: the first player or opponent contact decides the result,
 * and `one` then shuts out later ones. loaded() finds the lose screen and end-bonus object that
 * the two outcomes show. A win also ends the opponent's race through the shared flags and sends
 * the car into the bonus stretch; a loss sets `lost` and opens the lose screen.
 */
#include "flow/win.h"

#include "car/slide.h"
#include "platform/fields.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "shared/race_flags.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr float kEndBonusSpeed = 28.0f;

void showChild(SceneObject* o, std::size_t index) {
  if (SceneObject* c = o ? o->child(index) : nullptr) c->setActive(true);
}

template <class T>
void enable(SceneObject* o) {
  if (T* c = o ? o->getComponent<T>() : nullptr) c->setEnabled(true);
}
}  // namespace

// The collider may sit on a part below the car, so the search goes up through its parents; null
// when there is no collider or no car above it.
slide* carOfCollider(SceneObject* collider) {
  return collider ? collider->getComponentInParent<slide>() : nullptr;
}

void win::describe(FieldVisitor& v) {
  v.field("win1", win1);
  v.field("one", one);
  v.field("wino1", wino1);
  v.field("lose1", lose1);
  v.field("levelcomp", levelcomp);
  v.operation("replay", this, &win::replay);
}

void win::loaded() {
  lose = rt().find(names::kLoseScreen);
  endbonus = rt().find(names::kEndBonus);
  LoadCurrentlevel();
}

void win::triggerEnter(const Contact& c) {
  // playerFirst sets `one` before the next test reads it, so a single contact cannot both win and
  // lose.
  if (c.compareTag(tags::kPlayer) && !one && !lose1) playerFirst(c);
  if (c.compareTag(tags::kOpponent) && !one && !wino1) opponentFirst();
}

void win::playerFirst(const Contact& c) {
  wino1 = true;
  if (win1) win1->play();
  one = true;
  if (RaceFlags* race = raceFlags(rt())) race->enemyend = true;
  showChild(endbonus, 0);
  // The result stands even for a collider with no car above it; only the car's run needs one.
  if (slide* car = carOfCollider(c.otherObject)) {
    car->speed = kEndBonusSpeed;
    car->nosus = true;
    car->chestepicf();
  }
}

void win::opponentFirst() {
  lose1 = true;
  if (win1) win1->play();
  if (RaceFlags* race = raceFlags(rt())) race->lost = true;
  showLoseScreen();
  one = true;
}

void win::showLoseScreen() {
  enable<UiImage>(lose);
  showChild(lose, 0);
  showChild(lose, 1);
  // Says why, unless the car's crash was shown first.
  const SceneObject* crashed = lose ? lose->findChild(names::kCrashed) : nullptr;
  if (SceneObject* why = lose ? lose->findChild(names::kRivalWon) : nullptr;
      why && !(crashed && crashed->activeSelf()))
    why->setActive(true);
  enable<UiButton>(lose);
}

void win::replay() {
  // Read again instead of reusing the index from loaded(), so that a level stored since then is
  // the one loaded.
  LoadCurrentlevel();
  rt().loadScene(levelLoader.currentlevel);
}

void win::LoadCurrentlevel() { loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel); }

}  // namespace axle
