/*
 * Checks a loaded scene against what the car code takes for granted and appends one readable line
 * per mismatch to the caller's list. The check starts at "MainCar", goes through its variants one
 * by one, then turns to the objects found by name across the scene. A failed check does not end
 * the run, so one pass reports as much as it can; a step is skipped only when the object it would
 * inspect is absent. Nothing in the scene is changed.
 */
#include "car/car_layout_rules.h"

#include <array>
#include <string_view>
#include <utility>

#include "car/slide.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/rigid_body.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

// An upper bound, not a required count: children past the eighth are not checked, and having fewer
// is not reported.
constexpr std::size_t kVariants = 8;
// Children of a car variant that other parts of the game find by index.
constexpr std::array<std::pair<std::size_t, std::string_view>, 5> kNamedChildren{
    {{0, "body"}, {1, "rw"}, {2, "lw"}, {3, "eyetarget"}, {6, "collider"}}};

// Reports a missing component and returns whether it is there, so a caller can chain a closer test
// with && and never dereference null.
template <class T>
bool need(const SceneObject& o, std::string_view what, Problems& problems) {
  if (o.getComponent<T>()) return true;
  problems.push_back(o.path() + ": missing a " + std::string(what));
  return false;
}

void checkChildren(const SceneObject& variant, Problems& problems) {
  // Position counts as much as name: one extra child put in before "collider" moves it to index 7,
  // and index 6 is reported.
  for (const auto& [index, name] : kNamedChildren) {
    const SceneObject* c = variant.child(index);
    if (!c || c->name() != name)
      problems.push_back(variant.path() + ": child " + std::to_string(index) + " must be \"" +
                         std::string(name) + "\"");
  }
  // The name is tested again so that a wrong object at index 6, already reported above, does not
  // also draw messages about its tag and collider.
  if (const SceneObject* c = variant.child(6); c && c->name() == "collider") {
    if (!c->compareTag("Player")) problems.push_back(c->path() + ": must be tagged \"Player\"");
    if (need<Collider>(*c, "Collider", problems) && c->getComponent<Collider>()->isTrigger())
      problems.push_back(c->path() + ": the car's collider must be solid, not a trigger");
  }
}

void checkReferences(const slide& car, Problems& problems) {
  const std::string at = car.object().path() + ": slide field \"";
  // Held as untyped pointers so that references of different types fit one table; they are only
  // compared with null.
  const std::pair<const char*, const void*> refs[] = {
      {"rw", car.rw},         {"lw", car.lw},       {"body", car.body},     {"trail", car.trail},
      {"trail1", car.trail1}, {"wind", car.wind},   {"wind1", car.wind1},   {"rwp", car.rwp},
      {"lwp", car.lwp},       {"coinp", car.coinp}, {"coinp1", car.coinp1}, {"firer", car.firer},
      {"firel", car.firel},   {"expl", car.expl}};
  for (const auto& [name, ref] : refs)
    if (!ref) problems.push_back(at + name + "\" is not set");
  // An unset wheel was reported just above, so it is skipped here.
  for (const SceneObject* wheel : {car.rw, car.lw})
    if (wheel) need<Collider>(*wheel, "Collider (a wheel's)", problems);
  if (car.speed <= 0) problems.push_back(at + "speed\" must be above 0");
  if (car.rotatespeed <= 0) problems.push_back(at + "rotatespeed\" must be above 0");
}

void checkVariant(const SceneObject& variant, Problems& problems) {
  // The later checks read fields of the slide, so a variant without one gets this single message.
  const slide* car = variant.getComponent<slide>();
  if (!car) {
    problems.push_back(variant.path() + ": missing a slide");
    return;
  }
  if (need<RigidBody>(variant, "RigidBody", problems) && variant.getComponent<RigidBody>()->isKinematic)
    problems.push_back(variant.path() + ": the car's RigidBody must be dynamic");
  checkChildren(variant, problems);
  checkReferences(*car, problems);
}

// Returns null after reporting, which tells the caller to skip the checks on the object itself.
const SceneObject* needNamed(const World& scene, std::string_view name, Problems& problems) {
  const SceneObject* o = scene.find(name);
  if (!o) problems.push_back("no active object named \"" + std::string(name) + "\" (the car looks it up)");
  return o;
}

bool hasState(const Animator& a, std::string_view name) {
  for (const AnimState& s : a.states)
    if (s.name == name) return true;
  return false;
}

void checkPopup(const World& scene, std::string_view name, Problems& problems) {
  const SceneObject* o = needNamed(scene, name, problems);
  if (!o) return;
  need<UiText>(*o, "UiText", problems);
  // The pickup popup plays this state by name, so having an Animator is not enough.
  if (need<Animator>(*o, "Animator", problems) && !hasState(*o->getComponent<Animator>(), "scale"))
    problems.push_back(o->path() + ": its Animator needs a state \"scale\"");
}

void checkLookUps(const World& scene, const SceneObject* car, Problems& problems) {
  if (const SceneObject* s = needNamed(scene, "slider", problems)) need<UiSlider>(*s, "UiSlider", problems);
  if (const SceneObject* s = needNamed(scene, "islider", problems)) need<UiImage>(*s, "UiImage", problems);
  if (const SceneObject* s = needNamed(scene, "lose", problems)) need<UiButton>(*s, "UiButton", problems);
  checkPopup(scene, "popreward", problems);
  checkPopup(scene, "popreward1", problems);
  const SceneObject* finish = needNamed(scene, "winbase", problems);
  // Written as a negated "greater than" so that a NaN position is reported too. The second test
  // matters when both lie below zero: with the car at -10 and the finish at -2 the order is right,
  // but progressFill would get -10 / -2 = 5, clamped to 1, a full bar at the start.
  if (finish && car && !(finish->transform().position().z > car->transform().position().z))
    problems.push_back(finish->path() + ": \"winbase\" must lie ahead of the car (a greater world z)");
  else if (finish && !(finish->transform().position().z > 0))
    problems.push_back(finish->path() + ": \"winbase\" must lie at a positive world z");
}

}  // namespace

void checkCarLayout(const World& scene, std::vector<std::string>& problems) {
  const SceneObject* car = scene.find("MainCar");
  if (!car) return;  // reported by the level controller's check
  for (std::size_t k = 0; k < kVariants && k < car->childCount(); ++k) checkVariant(*car->child(k), problems);
  checkLookUps(scene, car, problems);
}

}  // namespace axle
