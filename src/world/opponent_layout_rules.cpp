/*
 * Inspects a scene's opponent set-up and appends one readable message per fault to the caller's
 * list. The scan starts by collecting the slide1 components; unless there is exactly one it stops
 * there, otherwise it goes on to that car, then the two progress bar objects, then the looks. The
 * helpers append a message and return instead of stopping the scan, so one pass can report many
 * faults. Rear pieces are tested through the same type and field names that slide1 uses when it
 * writes to them.
 */
#include "world/opponent_layout_rules.h"

#include <initializer_list>

#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/rigid_body.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/world.h"
#include "world/amongchar.h"
#include "world/part_fields.h"
#include "world/randomopponent.h"
#include "world/slide1.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

// Searches the object and everything below it, inactive objects included, so a collider under a
// hidden look counts too.
bool hasEnemyCollider(const SceneObject& o) {
  std::vector<Collider*> colliders;
  o.getComponentsInChildren(colliders, true);
  for (const Collider* c : colliders)
    if (c->object().compareTag("enemy")) return true;
  return false;
}

// Depth-first, testing the object itself before its children, so a match on the starting object
// counts as held.
bool holdsNamed(const SceneObject& o, std::string_view name) {
  if (o.name() == name) return true;
  for (std::size_t k = 0; k < o.childCount(); ++k)
    if (holdsNamed(*o.child(k), name)) return true;
  return false;
}

// Each missing index gets its own message: a segment with three children, asked for {0, 3, 4},
// reports 3 and 4.
void needChildren(const SceneObject& o, std::initializer_list<std::size_t> indices, std::string_view what,
                  Problems& problems) {
  for (std::size_t k : indices)
    if (!o.child(k))
      problems.push_back(o.path() + ": missing child " + std::to_string(k) + " (" + std::string(what) + ")");
}

void needPart(const SceneObject* o, std::string_view type, std::initializer_list<std::string_view> fields,
              Problems& problems) {
  // A null object here is a child that needChildren has already reported, so it gets no second
  // message.
  if (!o) return;
  Component* part = componentOfType(o, type);
  if (!part) {
    problems.push_back(o->path() + ": missing a " + std::string(type));
    return;
  }
  // Fields are matched by name alone, one message per absent field.
  for (std::string_view f : fields)
    if (!hasPartField(*part, f))
      problems.push_back(o->path() + ": " + std::string(type) + " has no field \"" + std::string(f) + "\"");
}

// Needs car.rear to be set. The field lists mirror what slide1 writes in its rear hand-over, so a
// field newly written there belongs here too.
void checkRear(const slide1& car, Problems& problems) {
  needChildren(car.object(), {4, 5}, "a bare-car anchor of the rear part", problems);
  needPart(car.rear, "rearback", {"getback", "getforward", "zp", "i"}, problems);
  needChildren(*car.rear, {0, 1}, "a rear follower", problems);
  for (std::size_t k : {0u, 1u}) needPart(car.rear->child(k), "followstatic", {"follow"}, problems);
  if (!car.rearon) {
    problems.push_back(car.object().path() + ": slide1 has a rear but no \"rearon\"");
  } else {
    needPart(car.rearon, "rear", {"checky", "unchecky"}, problems);
  }
}

void checkCar(const slide1& car, Problems& problems) {
  const SceneObject& o = car.object();
  const std::string at = o.path() + ": ";
  if (!o.getComponent<RigidBody>()) problems.push_back(at + "the opponent needs a RigidBody");
  if (!hasEnemyCollider(o)) problems.push_back(at + "no collider tagged \"enemy\" on the opponent");
  for (const auto& [name, ref] :
       {std::pair{"rw", car.rw}, std::pair{"lw", car.lw}, std::pair{"body", car.body}})
    if (!ref) problems.push_back(at + "slide1 field \"" + name + "\" is not set");
  for (std::size_t k = 0; k < car.carbody.size(); ++k) {
    // An empty slot is skipped after its message because needChildren takes a reference.
    if (!car.carbody[k]) {
      problems.push_back(at + "slide1 carbody " + std::to_string(k) + " is not set");
      continue;
    }
    // Child 0 receives the rearon object; 3 and 4 become the targets of the two rear followers.
    needChildren(*car.carbody[k], {0, 3, 4}, "used when the rear part moves", problems);
  }
  // The value i counts segments in use and is also the index of the next one to gain, so the size
  // itself is valid: with 5 segments, 0 to 5 pass while -1 and 6 are reported.
  if (car.i < 0 || static_cast<std::size_t>(car.i) > car.carbody.size())
    problems.push_back(at + "slide1 \"i\" is " + std::to_string(car.i) + ", outside 0.." +
                       std::to_string(car.carbody.size()));
  if (car.rear) checkRear(car, problems);
  if (holdsNamed(o, "eyetarget"))
    problems.push_back(at + "the opponent holds an \"eyetarget\"; the chase camera would aim at it");
}

// An absent object and an object without a T get different messages. slide1 looks up the same
// names at creation.
template <class T>
void needNamed(const World& scene, std::string_view name, std::string_view what, Problems& problems) {
  const SceneObject* o = scene.find(name);
  if (!o) {
    problems.push_back("no active object named \"" + std::string(name) + "\" for the opponent");
  } else if (!o->getComponent<T>()) {
    problems.push_back(o->path() + ": missing a " + std::string(what));
  }
}

void checkLooks(const World& scene, Problems& problems) {
  scene.forEachObject([&](SceneObject& o) {
    // More than four children pass, since the draw covers just the first four.
    if (o.getComponent<randomopponent>() && o.childCount() < static_cast<std::size_t>(randomopponent::kLooks))
      problems.push_back(o.path() + ": randomopponent needs four looks as its children");
    if (const auto* a = o.getComponent<amongchar>()) {
      if (!a->among) problems.push_back(o.path() + ": amongchar field \"among\" is not set");
      if (!o.getComponent<MeshRenderer>()) problems.push_back(o.path() + ": amongchar needs a MeshRenderer");
    }
  });
}

}  // namespace

void checkOpponentLayout(const World& scene, std::vector<std::string>& problems) {
  std::vector<const slide1*> cars;
  scene.forEachObject([&](SceneObject& o) {
    if (const auto* c = o.getComponent<slide1>()) cars.push_back(c);
  });
  // With no car, front() below would have nothing to return; with several, it would be unclear
  // which one to judge.
  if (cars.size() != 1) {
    problems.push_back("expected one opponent car (slide1), found " + std::to_string(cars.size()));
    return;
  }
  checkCar(*cars.front(), problems);
  needNamed<UiSlider>(scene, "eslider", "UiSlider (the opponent's progress)", problems);
  needNamed<UiImage>(scene, "eislider", "UiImage (the opponent's progress fill)", problems);
  checkLooks(scene, problems);
}

}  // namespace axle
