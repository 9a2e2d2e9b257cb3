/*
 * Checks a scene for what the opponent car's code relies on and adds an entry to `problems` for
 * what it finds wrong. checkOpponentLayout looks for the one slide1 first and stops without it,
 * since checkCar reads that car's fields. The car's own parts come next, with its rear part if it
 * has one, then the progress bar and the looks. Findings are collected rather than ending the
 * check, so one run can report several.
 */
#include "world/opponent_layout_rules.h"

#include <initializer_list>

#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/rigid_body.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "world/amongchar.h"
#include "world/randomopponent.h"
#include "world/slide1.h"

namespace axle {

namespace {

// The tag is read from the object each collider sits on, so tagging a parent that has no collider
// of its own does not satisfy the check.
bool hasEnemyCollider(const SceneObject& o) {
  std::vector<Collider*> colliders;
  o.getComponentsInChildren(colliders, true);
  for (const Collider* c : colliders)
    if (c->object().compareTag(tags::kOpponent)) return true;
  return false;
}

template <class T>
void needPart(const SceneObject* o, Problems& problems) {
  if (o) need<T>(*o, problems);
}

// Call it only with car.rear set, since it is dereferenced here. Children 0 and 1 of the rear part
// are its two followers, and each must carry a followstatic; needPart passes over a child that is
// absent.
void checkRear(const slide1& car, Problems& problems) {
  needChildren(car.object(), {names::kBareCarAnchors.right, names::kBareCarAnchors.left},
               "a bare-car anchor of the rear part", problems);
  needPart<rearback>(car.rear, problems);
  needChildren(*car.rear, {0, 1}, "a rear follower", problems);
  for (std::size_t k : {0u, 1u}) needPart<followstatic>(car.rear->child(k), problems);
  if (!car.rearon) {
    problem(problems, car.object(), "slide1 has a rear but no \"rearon\"");
  } else {
    needPart<rear>(car.rearon, problems);
  }
}

void checkCar(const slide1& car, Problems& problems) {
  const SceneObject& o = car.object();
  need<RigidBody>(o, "RigidBody", problems);
  if (!hasEnemyCollider(o)) problem(problems, o, "no collider tagged \"enemy\" on the opponent");
  needSet(car, {{"rw", car.rw}, {"lw", car.lw}, {"body", car.body}}, problems);
  for (std::size_t k = 0; k < car.carbody.size(); ++k) {
    if (!car.carbody[k]) {
      problem(problems, o, "slide1 carbody " + std::to_string(k) + " is not set");
      continue;
    }
    needChildren(*car.carbody[k],
                 {names::kSegmentBodyChild, names::kSegmentAnchors.right, names::kSegmentAnchors.left},
                 "used when the rear part moves", problems);
  }
  // `i` is the number of segments already shown, so the segment count itself is valid: with three
  // segments 0 to 3 pass, and at 3 a tire finds no segment left to show.
  if (car.i < 0 || static_cast<std::size_t>(car.i) > car.carbody.size())
    problem(
        problems, o,
        "slide1 \"i\" is " + std::to_string(car.i) + ", outside 0.." + std::to_string(car.carbody.size()));
  if (car.rear) checkRear(car, problems);
  if (holdsNamed(o, names::kEyeTarget))
    problem(problems, o, "the opponent holds an \"eyetarget\"; the chase camera would aim at it");
}

void checkLooks(const World& scene, Problems& problems) {
  Holders<randomopponent> pickers(scene);
  Holders<amongchar> looks(scene);
  scene.forEachObject([&](SceneObject& o) {
    const bool picks = pickers.has(o);
    const bool look = looks.has(o);
    if (picks && o.childCount() < static_cast<std::size_t>(randomopponent::kLooks))
      problem(problems, o, "randomopponent needs four looks as its children");
    if (look) {
      const auto* a = o.getComponent<amongchar>();
      needSet(*a, {{"among", a->among}}, problems);
      if (!o.getComponent<MeshRenderer>()) problem(problems, o, "amongchar needs a MeshRenderer");
    }
  });
}

}  // namespace

void checkOpponentLayout(const World& scene, std::vector<std::string>& problems) {
  const slide1* car = theOne<slide1>(scene, "opponent car (slide1)", problems);
  if (!car) return;
  checkCar(*car, problems);
  needNamed<UiSlider>(scene, names::kRivalBar, "the opponent", problems);
  needNamed<UiImage>(scene, names::kRivalFill, "the opponent", problems);
  checkLooks(scene, problems);
}

}  // namespace axle
