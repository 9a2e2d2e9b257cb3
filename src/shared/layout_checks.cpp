/*
 * Checks that layout rules build on: a failing look-up appends one line to the caller's list and
 * returns null or false, so the rule can skip what depended on it and still gather other problems.
 * Lines about an object go through problem(), which puts its path in front; needNamed has no
 * object to point at and adds its line directly. holdsNamed and hasCollider only answer, leaving
 * the wording to the rule.
 */
#include "shared/layout_checks.h"

#include "platform/collider.h"

namespace axle {

void problem(Problems& problems, const SceneObject& o, std::string_view what) {
  problems.push_back(o.path() + ": " + std::string(what));
}

const SceneObject* needChild(const SceneObject& o, std::size_t index, std::string_view why,
                             Problems& problems) {
  const SceneObject* c = o.child(index);
  if (!c) problem(problems, o, "missing child " + std::to_string(index) + " (" + std::string(why) + ")");
  return c;
}

void needChildren(const SceneObject& o, std::initializer_list<std::size_t> indices, std::string_view why,
                  Problems& problems) {
  // Results are dropped because each absent index already adds its own line.
  for (std::size_t k : indices) needChild(o, k, why, problems);
}

bool needChildren(const SceneObject& o, std::size_t count, std::string_view why, Problems& problems) {
  if (o.childCount() >= count) return true;
  problem(problems, o,
          "needs " + std::to_string(count) + " children (" + std::string(why) + "), has " +
              std::to_string(o.childCount()));
  return false;
}

bool needSet(const Component& owner, Refs refs, Problems& problems) {
  bool all = true;
  for (const auto& [name, ref] : refs) {
    // Goes on past an unset field, so one pass reports them all.
    if (ref) continue;
    problem(problems, owner.object(),
            std::string(owner.typeName()) + " field \"" + std::string(name) + "\" is not set");
    all = false;
  }
  return all;
}

const SceneObject* needNamed(const World& scene, std::string_view name, std::string_view who,
                             Problems& problems) {
  const SceneObject* o = scene.find(name);
  if (!o)
    problems.push_back("no active object named \"" + std::string(name) + "\" (" + std::string(who) +
                       " looks it up)");
  return o;
}

// Depth first, stopping at the first match; the name of `o` itself is not compared.
bool holdsNamed(const SceneObject& o, std::string_view name) {
  for (std::size_t k = 0; k < o.childCount(); ++k)
    if (o.child(k)->name() == name || holdsNamed(*o.child(k), name)) return true;
  return false;
}

bool hasCollider(const SceneObject& o, bool trigger) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isTrigger() == trigger)
      return true;
  return false;
}

}  // namespace axle
