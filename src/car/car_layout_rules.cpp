/*
 * Checks a scene against what the player car relies on, adding one line per problem to a shared
 * list instead of stopping at the first. checkCarLayout finds the main car, checks its variants
 * one by one, then the scene objects looked up by name. A missing object or component ends only
 * the checks that would read it, so one run can report many faults.
 */
#include "car/car_layout_rules.h"

#include <string_view>

#include "car/slide.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/rigid_body.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

// An upper limit: children of the main car past the eighth are not checked, and having fewer is
// not reported here.
constexpr std::size_t kVariants = 8;

// Both position and name must match: the right object at the wrong index is reported too.
void checkChildren(const SceneObject& variant, Problems& problems) {
  for (const auto& [index, name] : names::kVariantChildren) {
    const SceneObject* c = variant.child(index);
    if (!c || c->name() != name)
      problems.push_back(variant.path() + ": child " + std::to_string(index) + " must be \"" +
                         std::string(name) + "\"");
  }
  // Tag and collider are looked at only when the child here has the expected name, so a misplaced
  // object is not judged as the car's collider.
  if (const SceneObject* c = variant.child(names::kColliderChild); c && c->name() == names::kCollider) {
    if (!c->compareTag(tags::kPlayer)) problems.push_back(c->path() + ": must be tagged \"Player\"");
    if (const Collider* body = need<Collider>(*c, "Collider", problems); body && body->isTrigger())
      problems.push_back(c->path() + ": the car's collider must be solid, not a trigger");
  }
}

void checkReferences(const slide& car, Problems& problems) {
  needSet(car,
          {{"rw", car.rw},
           {"lw", car.lw},
           {"body", car.body},
           {"trail", car.trail},
           {"trail1", car.trail1},
           {"wind", car.wind},
           {"wind1", car.wind1},
           {"rwp", car.rwp},
           {"lwp", car.lwp},
           {"coinp", car.coinp},
           {"coinp1", car.coinp1},
           {"firer", car.firer},
           {"firel", car.firel},
           {"expl", car.expl}},
          problems);
  // Null wheels are skipped here because needSet above has already been given both.
  for (const SceneObject* wheel : {car.rw, car.lw})
    if (wheel) need<Collider>(*wheel, "Collider (a wheel's)", problems);
  if (car.speed <= 0) problem(problems, car.object(), "slide field \"speed\" must be above 0");
  if (car.rotatespeed <= 0) problem(problems, car.object(), "slide field \"rotatespeed\" must be above 0");
}

// Without a slide component there are no fields to check, so the variant's other checks are
// skipped.
void checkVariant(const SceneObject& variant, Problems& problems) {
  const slide* car = need<slide>(variant, problems);
  if (!car) return;
  if (const RigidBody* body = need<RigidBody>(variant, "RigidBody", problems); body && body->isKinematic)
    problem(problems, variant, "the car's RigidBody must be dynamic");
  checkChildren(variant, problems);
  checkReferences(*car, problems);
}

constexpr std::string_view kCar = "the car";

// The name must match exactly, including case.
bool hasState(const Animator& a, std::string_view name) {
  for (const AnimState& s : a.states)
    if (s.name == name) return true;
  return false;
}

// The pickup popup is played by the state name "scale", so an Animator without that state is
// reported.
void checkPopup(const World& scene, std::string_view name, Problems& problems) {
  const SceneObject* o = needNamed(scene, name, kCar, problems);
  if (!o) return;
  need<UiText>(*o, "UiText", problems);
  if (const Animator* a = need<Animator>(*o, "Animator", problems); a && !hasState(*a, "scale"))
    problem(problems, *o, "its Animator needs a state \"scale\"");
}

// `car` is the main car object itself, not one of its variants, and its world z is what the finish
// is compared with.
void checkLookUps(const World& scene, const SceneObject* car, Problems& problems) {
  needNamed<UiSlider>(scene, names::kProgressBar, kCar, problems);
  needNamed<UiImage>(scene, names::kProgressFill, kCar, problems);
  needNamed<UiButton>(scene, names::kLoseScreen, kCar, problems);
  checkPopup(scene, names::kTirePopup, problems);
  checkPopup(scene, names::kSecondTirePopup, problems);
  const SceneObject* finish = needNamed(scene, names::kFinishMarker, kCar, problems);
  // Written as a negated "greater than", so an equal z fails as well. The second test catches a
  // finish that is ahead but not positive: a car at -20 and a finish at -3 pass the first and fail
  // the second.
  if (finish && car && !(finish->transform().position().z > car->transform().position().z))
    problem(problems, *finish, "\"winbase\" must lie ahead of the car (a greater world z)");
  else if (finish && !(finish->transform().position().z > 0))
    problem(problems, *finish, "\"winbase\" must lie at a positive world z");
}

}  // namespace

void checkCarLayout(const World& scene, std::vector<std::string>& problems) {
  const SceneObject* car = scene.find(names::kMainCar);
  if (!car) return;  // reported by the level controller's check
  // Stops at whichever comes first, the limit or the last child, so child(k) always exists.
  for (std::size_t k = 0; k < kVariants && k < car->childCount(); ++k) checkVariant(*car->child(k), problems);
  checkLookUps(scene, car, problems);
}

}  // namespace axle
