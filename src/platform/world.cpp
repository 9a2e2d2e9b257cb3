/*
 * Owns the root objects, and through them the whole tree, and searches it by name, tag or path.
 * Each change to the list of roots is reported once the list is up to date. Searches take roots in
 * list order and each parent before its children.
 */
#include "platform/world.h"

#include <algorithm>

namespace axle {

std::uint64_t World::nextStructureVersion() {
  thread_local std::uint64_t versions = 0;
  return ++versions;
}

// Starts at 1, leaving 0 to mean "never watched" in Transform, and is shared by the thread's
// worlds, so a number from one world never matches another's.
std::uint64_t World::nextWatchNumber() {
  thread_local std::uint64_t watches = 0;
  return ++watches;
}

World::~World() {
  // Children are freed before their parents, components with their objects.
  listener_ = nullptr;
  while (!roots_.empty()) roots_.pop_back();
}

SceneObject& World::addRoot(std::unique_ptr<SceneObject> object) {
  object->attachTo(EngineKey{}, this);
  roots_.push_back(std::move(object));
  notifyStructure(EngineKey{});
  return *roots_.back();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  auto o = std::make_unique<SceneObject>(std::move(name));
  return parent ? parent->addChild(std::move(o)) : addRoot(std::move(o));
}

// The object already belongs to this world, so attachTo is not called and additions() stands
// still, which marks this as a mere move.
void World::moveToRoots(EngineKey, std::unique_ptr<SceneObject> object) {
  roots_.push_back(std::move(object));
  notifyStructure(EngineKey{});
}

std::unique_ptr<SceneObject> World::releaseRoot(EngineKey, SceneObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  roots_.erase(it);
  objectsRemoved(EngineKey{});
  return owned;
}

// Only the roots' own keep flags count, and both lists retain their order. The caller owns what is
// returned.
std::vector<std::unique_ptr<SceneObject>> World::takeUnkeptRoots(EngineKey) {
  std::vector<std::unique_ptr<SceneObject>> taken;
  std::vector<std::unique_ptr<SceneObject>> kept;
  for (auto& r : roots_) (r->keptAcrossLoads() ? kept : taken).push_back(std::move(r));
  roots_ = std::move(kept);
  notifyStructure(EngineKey{});
  return taken;
}

namespace {
template <class Pred>
SceneObject* findActive(const SceneObject& o, Pred& pred) {
  // The walk starts at a root and stops at an inactive object, so the own flag is enough: any
  // object reached has only active ancestors.
  if (!o.activeSelf()) return nullptr;
  if (pred(o)) return const_cast<SceneObject*>(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (SceneObject* hit = findActive(*o.child(i), pred)) return hit;
  return nullptr;
}

template <class Pred>
void collectActive(SceneObject& o, Pred& pred, std::vector<SceneObject*>& out) {
  if (!o.activeSelf()) return;
  if (pred(o)) out.push_back(&o);
  for (std::size_t i = 0; i < o.childCount(); ++i) collectActive(*o.child(i), pred, out);
}
}  // namespace

SceneObject* World::find(std::string_view name) const {
  auto pred = [&](const SceneObject& o) { return o.name() == name; };
  for (const auto& r : roots_)
    if (SceneObject* hit = findActive(*r, pred)) return hit;
  return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  auto pred = [&](const SceneObject& o) { return o.tag() == tag; };
  for (const auto& r : roots_)
    if (SceneObject* hit = findActive(*r, pred)) return hit;
  return nullptr;
}

// Appends to `out` without clearing it.
void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  auto pred = [&](const SceneObject& o) { return o.tag() == tag; };
  for (const auto& r : roots_) collectActive(*r, pred, out);
}

// Inactive objects are found too. When several roots share the first name, the next is tried if
// the rest of the path is missing below one.
SceneObject* World::findPath(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneObject* hit = r->findChild(path.substr(slash + 1))) return hit;
  }
  return nullptr;
}

}  // namespace axle
