/*
 * Turns a written reference into a live object or component, or throws a fault at the place it was
 * written. object() checks the form of the path, then sends "~" paths to inInstance(), which finds
 * an id by way of the declarations and maps it to an object, and other paths to inScene(), which
 * walks the live objects. component() goes through object() first, then picks among the components
 * of what it found.
 */
#include "engine/scenefile/object_lookup.h"

#include <algorithm>
#include <string>

namespace axle {

namespace {
bool wellFormed(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  return path.find("//") == std::string_view::npos;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

SceneObject* ObjectLookup::inInstance(std::string_view path, int scope, const Origin& at) const {
  if (scope < 0 || static_cast<std::size_t>(scope) >= instances_.size())
    fail(at, "path " + quoted(path) + " starts with \"~\" outside a prefab");
  const InstanceDecl& instance = instances_[static_cast<std::size_t>(scope)];
  // The form check in object() leaves only "~" alone or "~/" with more after it: "~/b/c" gives
  // "b/c", and "~" gives the empty path, the instance's root.
  std::string_view rest = path.size() > 1 ? path.substr(2) : std::string_view{};
  if (instance.paths) {
    auto it = instance.paths->find(rest);
    if (it == instance.paths->end()) return nullptr;
    // Listed ids count from the instance's root: with root 7, a listed 2 is object 9.
    return objects_[static_cast<std::size_t>(instance.root + it->second)];
  }
  const ObjectDecl* node = decls_[static_cast<std::size_t>(instance.root)];
  const int end = instance.root + instance.count;
  while (node && !rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Ids from `end` on were not given out by this instance's expansion, so a child the includer
    // appended is passed over even when its name matches.
    const auto it = std::find_if(node->children.begin(), node->children.end(),
                                 [&](const ObjectDecl& c) { return c.id < end && c.name == head; });
    node = it == node->children.end() ? nullptr : &*it;
  }
  return node ? objects_[static_cast<std::size_t>(node->id)] : nullptr;
}

SceneObject* ObjectLookup::inScene(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // Roots may share a name: one that matches but lacks the rest of the path does not end the
  // search.
  for (const auto& root : roots_) {
    if (root->name() != head) continue;
    if (SceneObject* found = rest.empty() ? root.get() : root->findChild(rest)) return found;
  }
  return nullptr;
}

SceneObject& ObjectLookup::object(std::string_view path, int scope, const Origin& at) const {
  if (!wellFormed(path)) fail(at, "expected an object path like \"A/b/c\", got " + quoted(path));
  const bool relative = path == "~" || path.starts_with("~/");
  SceneObject* found = relative ? inInstance(path, scope, at) : inScene(path);
  if (!found) fail(at, "no object " + quoted(path) + (relative ? " in this prefab" : " in the scene"));
  return *found;
}

Component& ObjectLookup::component(std::string_view ref, ComponentKind kind, int scope,
                                   const Origin& at) const {
  // The last "#" splits, so "A#1/b#Door" asks for type "Door" on "A#1/b".
  const auto hash = ref.rfind('#');
  const std::string_view path = ref.substr(0, hash);
  SceneObject& target = object(path, scope, at);
  if (hash == std::string_view::npos) {
    for (const auto& c : target.components())
      if (kind.accepts(c.get())) return *c;
    fail(at, "no " + std::string(kind.name) + " on " + quoted(path));
  }
  const std::string_view type = ref.substr(hash + 1);
  for (const auto& c : target.components()) {
    if (c->typeName() != type) continue;
    if (!kind.accepts(c.get()))
      fail(at, quoted(ref) + " is a " + std::string(type) + ", expected a " + std::string(kind.name));
    return *c;
  }
  fail(at, "no " + std::string(type.empty() ? "type after \"#\"" : type) + " on " + quoted(path));
}

}  // namespace axle
