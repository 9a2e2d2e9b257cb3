// What the layout rules share: the look-ups a rule needs before it can check anything, each
// adding one problem line when it fails, so every rule words the same problem the same way:
//
//   "<path>: missing a <what>"                          need<T>
//   "<path>: missing child <k> (<why>)"                 needChild
//   "<path>: needs <n> children (<why>), has <m>"       needChildren
//   "<path>: <type> field \"<name>\" is not set"        needSet
//   "no active object named \"<name>\" (<who> looks it up)"    needNamed
//   "expected one <what>, found <n>"                    theOne<T>
//   "<path>: <what>"                                    problem, for everything else
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/component_index.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

using Problems = std::vector<std::string>;

void problem(Problems& problems, const SceneObject& o, std::string_view what);

// The T on `o`, or nullptr and "missing a <what>".
template <class T>
T* need(const SceneObject& o, std::string_view what, Problems& problems) {
  T* c = o.getComponent<T>();
  if (!c) problem(problems, o, "missing a " + std::string(what));
  return c;
}
template <class T>
T* need(const SceneObject& o, Problems& problems) {
  return need<T>(o, T::kType, problems);
}

// Child `index` of `o`, or nullptr and "missing child <index> (<why>)".
const SceneObject* needChild(const SceneObject& o, std::size_t index, std::string_view why,
                             Problems& problems);
// ...for each of `indices`.
void needChildren(const SceneObject& o, std::initializer_list<std::size_t> indices, std::string_view why,
                  Problems& problems);
// Whether `o` has at least `count` children; else "needs <count> children (<why>), has <n>".
bool needChildren(const SceneObject& o, std::size_t count, std::string_view why, Problems& problems);

// A component's reference fields that must be set, by name.
using Refs = std::initializer_list<std::pair<std::string_view, const void*>>;
// Whether every one of `refs` is set; each unset one is "<type> field \"<name>\" is not set".
bool needSet(const Component& owner, Refs refs, Problems& problems);

// The active object named `name`, or nullptr and "no active object named ...", naming `who`
// (e.g. "the car") looks it up.
const SceneObject* needNamed(const World& scene, std::string_view name, std::string_view who,
                             Problems& problems);
// ...and the T on it.
template <class T>
T* needNamed(const World& scene, std::string_view name, std::string_view who, Problems& problems) {
  const SceneObject* o = needNamed(scene, name, who, problems);
  return o ? need<T>(*o, problems) : nullptr;
}

// Every T in the scene, in scene order, inactive objects too.
template <class T>
std::vector<T*> allOf(const World& scene) {
  if (const ComponentIndex* index = scene.pinnedIndex()) return index->firstOfEach<T>();
  std::vector<T*> found;
  scene.forEachObject([&](SceneObject& o) {
    if (auto* c = o.getComponent<T>()) found.push_back(c);
  });
  return found;
}
// Whether each object has a T, asked of every object in scene order (a walk that meets every
// object and wants to know of a few types): from one list of them rather than each object's
// components.
template <class T>
class Holders {
 public:
  explicit Holders(const World& scene) : found_(allOf<T>(scene)) {}
  // Ask it of every object, in scene order.
  bool has(const SceneObject& o) {
    if (next_ == found_.size() || &found_[next_]->object() != &o) return false;
    ++next_;
    return true;
  }

 private:
  std::vector<T*> found_;
  std::size_t next_ = 0;
};

// The one T in the scene, or nullptr and "expected one <what>, found <n>".
template <class T>
T* theOne(const World& scene, std::string_view what, Problems& problems) {
  const std::vector<T*> found = allOf<T>(scene);
  if (found.size() == 1) return found.front();
  problems.push_back("expected one " + std::string(what) + ", found " + std::to_string(found.size()));
  return nullptr;
}

// Whether an object named `name` lies below `o`.
bool holdsNamed(const SceneObject& o, std::string_view name);

// Whether `o` itself has a collider of the wanted kind.
bool hasCollider(const SceneObject& o, bool trigger);

}  // namespace axle
