#include "engine/scenefile/scene_expander.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/scenefile/value_reader.h"

namespace axle {

namespace {
// Deeper trees than this are taken for a runaway file rather than a level.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxIncludes = 16;
// Prefabs that include each other several times grow exponentially; no level comes near this.
constexpr int kMaxObjects = 100000;
// Colliders cost physics work at every step, and a moving body costs it per collider it
// overlaps. The levels have at most 107 colliders and 9 rigid bodies; all of these piled on one
// spot still run a game second in under a second (about 0.8 s and 120 MB), where 2,000 bodies
// took 35 s and 6 GB.
constexpr int kMaxColliders = 1000;
constexpr int kMaxBodies = 32;

// A string of the document, as a view of it (the document outlives every declaration).
std::string_view readView(const Json& v, const Origin& at) {
  if (!v.is_string()) readString(v, at);  // throws its "expected a string"
  return v.get_ref<const std::string&>();
}

std::string_view readName(const Json& v, const Origin& at) {
  const std::string_view name = readView(v, at);
  if (name.empty() || name.find('/') != std::string::npos)
    fail(at, "expected a non-empty name without \"/\", got " + describeValue(v));
  return name;
}

// The object at `path` (names from the prefab root, "" for the root itself), or nullptr. The
// objects on the way are marked edited: the caller is about to change the last.
ObjectDecl* findInPrefab(ObjectDecl& root, std::string_view path) {
  ObjectDecl* node = &root;
  root.edited = true;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    auto it = std::find_if(node->children.begin(), node->children.end(),
                           [&](const ObjectDecl& c) { return c.name == head; });
    if (head.empty() || it == node->children.end()) return nullptr;
    node = &*it;
    node->edited = true;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node;
}

// Records every object of an instance under `node` by its path, the first of each name only,
// as SceneObject::findChild would find it: a later sibling of the same name has a path already
// taken, and is skipped with everything below it. Objects past the instance's ids (children an
// includer appended) are left out. `path` is one buffer for the whole walk; ids are counted
// from the instance root's.
void indexPaths(const ObjectDecl& node, const InstanceDecl& instance, std::string& path, InstancePaths& out) {
  if (!out.emplace(path, node.id - instance.root).second) return;
  const std::size_t mark = path.size();
  for (const ObjectDecl& child : node.children) {
    if (child.id >= instance.root + instance.count) continue;
    if (mark > 0) path += '/';
    path += child.name;
    indexPaths(child, instance, path, out);
    path.resize(mark);
  }
}

const ObjectDecl* findById(const ObjectDecl& node, int id) {
  if (node.id == id) return &node;
  for (const ObjectDecl& child : node.children)
    if (const ObjectDecl* found = findById(child, id)) return found;
  return nullptr;
}

// A member of the object `v` written at `at`, found with one lookup (where contains(), [] and
// Origin::at would make three); `value` is null when `v` has no such key.
struct Member {
  const Json* value = nullptr;
  Origin at;
  explicit operator bool() const { return value != nullptr; }
};

Member member(const Json& v, const Origin& at, std::string_view key) {
  const auto it = v.find(key);
  if (it == v.end()) return {};
  return {&*it, at.at(key, v, *it)};
}

void setField(ComponentDecl& component, FieldDecl field) {
  for (auto& f : component.fields)
    if (f.name == field.name) {
      f = std::move(field);
      return;
    }
  component.fields.push_back(std::move(field));
}

// Sets `fields` (and "enabled") on `c`; values written in a scene file have no instance scope.
void setFields(ComponentDecl& c, const Json& fields, const Origin& at, int scope) {
  requireObject(fields, at, "an object of fields");
  for (const auto& [key, value] : fields.items()) {
    if (key == "enabled") {
      c.enabled = readBool(value, at.at(key, fields, value));
    } else {
      setField(c, {key, &value, at.at(key, fields, value), scope});
    }
  }
}

// Every component of `type` at or below `node`; the objects it changes, and those above them,
// are marked edited.
bool forEachOfType(ObjectDecl& node, std::string_view type, const std::function<void(ComponentDecl&)>& f) {
  bool found = false;
  for (ComponentDecl& c : node.components)
    if (c.type == type) {
      f(c);
      found = true;
    }
  for (ObjectDecl& child : node.children) found = forEachOfType(child, type, f) || found;
  if (found) node.edited = true;
  return found;
}

// Marks `node` and everything below as they are now, the state a kept expansion starts from.
void markPristine(ObjectDecl& node) {
  node.edited = false;
  for (ObjectDecl& child : node.children) markPristine(child);
}

// An include's "every": fields set on every component of each named type in what it included.
void setEverywhere(std::span<ObjectDecl> roots, const std::string& included, const Json& every,
                   const Origin& at) {
  requireObject(every, at, "an object of fields by component type");
  for (const auto& entry : every.items()) {
    const std::string& type = entry.key();
    const Origin where = at.at(type, every, entry.value());
    int found = 0;
    for (ObjectDecl& root : roots)
      forEachOfType(root, type, [&](ComponentDecl& c) {
        setFields(c, entry.value(), where, kNoInstance);
        ++found;
      });
    if (found == 0) fail(where, "no " + type + " component in " + included);
  }
}
}  // namespace

SceneDecl SceneExpander::expand(const SourceFile& scene) {
  const Origin top(&scene);
  requireObject(scene.json, top, "a scene {\"objects\": [...]}");
  checkKeys(scene.json, top, {"objects"});
  if (!scene.json.contains("objects")) fail(top, "missing \"objects\"");
  SceneDecl decl;
  readRoots(scene.json["objects"], top.at("objects"), decl.roots);
  decl.objectCount = objects_;
  decl.instances = std::move(instances_);
  return decl;
}

void SceneExpander::readRoots(const Json& objects, const Origin& at, std::vector<ObjectDecl>& roots) {
  requireArray(objects, at, "an array of objects");
  roots.reserve(roots.size() + objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Json& v = objects[i];
    if (v.is_object() && v.contains("include")) {
      readInclude(v, at.at(i), roots);
    } else {
      roots.push_back(readObject(v, at.at(i), kNoInstance, 0));
    }
  }
}

void SceneExpander::readInclude(const Json& v, const Origin& at, std::vector<ObjectDecl>& roots) {
  checkKeys(v, at, {"include", "every"});
  const Member include = member(v, at, "include");
  const std::string relative = readString(*include.value, include.at);
  std::string why;
  const std::filesystem::path* file = dir_.resolve(relative, why);
  if (!file) fail(include.at, why);
  if (including(*file)) fail(include.at, "\"" + relative + "\" includes itself");
  if (including_.size() >= kMaxIncludes)
    fail(include.at, "includes nested deeper than " + std::to_string(kMaxIncludes));
  const SourceFile& doc = document(*file, relative);
  const Origin top(&doc);
  requireObject(doc.json, top, "a scene piece {\"objects\": [...]}");
  checkKeys(doc.json, top, {"objects"});
  if (!doc.json.contains("objects")) fail(top, "missing \"objects\"");
  const std::size_t first = roots.size();
  including_.push_back(file);
  readRoots(doc.json["objects"], top.at("objects"), roots);
  including_.pop_back();
  if (const Member every = member(v, at, "every"))
    setEverywhere(std::span(roots).subspan(first), relative, *every.value, every.at);
}

// `depth` is 0 for a scene root and one more for each level of children; level 64 is still read
// and level 65 fails. `scope` is the prefab instance whose file `v` was written in, and is passed
// down to the fields.
ObjectDecl SceneExpander::readObject(const Json& v, const Origin& at, int scope, int depth) {
  deepest_ = std::max(deepest_, depth);
  if (depth > kMaxDepth) fail(at, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
  requireObject(v, at, "an object {\"name\": ...}");
  // Branches off before checkKeys because an instance takes a different set of keys and may leave
  // out "name".
  if (v.contains("prefab")) return readInstance(v, at, scope, depth);
  checkKeys(v, at, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
  if (!v.contains("name")) fail(at, "missing \"name\"");
  if (objects_ >= kMaxObjects)
    fail(at, "the scene expands to more than " + std::to_string(kMaxObjects) + " objects");
  ObjectDecl node;
  // The id is taken before the children are read, so a parent comes before its subtree and the
  // subtree's ids follow on directly. expandPrefab and copyPrefab depend on that.
  node.id = objects_++;
  readPose(node, v, at);
  readComponents(node, v, at, scope);
  readChildren(node, v, at, scope, depth);
  return node;
}

ObjectDecl SceneExpander::readInstance(const Json& v, const Origin& at, int scope, int depth) {
  checkKeys(v, at,
            {"prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "components",
             "children"});
  const Member prefab = member(v, at, "prefab");
  const std::size_t firstInstance = instances_.size();
  ObjectDecl root = readPrefab(*prefab.value, prefab.at, depth);
  root.edited = true;  // its pose and more are the includer's
  if (const Member overrides = member(v, at, "overrides"))
    applyOverrides(root, prefab.value->get<std::string>(), *overrides.value, overrides.at, scope,
                   firstInstance);
  // The instance's own values win over an override of the root.
  readPose(root, v, at);
  readComponents(root, v, at, scope);
  readChildren(root, v, at, scope, depth);
  return root;
}

ObjectDecl SceneExpander::readPrefab(const Json& path, const Origin& at, int depth) {
  const std::string_view relative = readView(path, at);
  std::string why;
  const std::filesystem::path* file = dir_.resolve(relative, why);
  if (!file) fail(at, why);
  if (including(*file)) fail(at, "prefab \"" + std::string(relative) + "\" includes itself");
  if (including_.size() >= kMaxIncludes)
    fail(at, "prefabs nested deeper than " + std::to_string(kMaxIncludes) + " includes");
  if (prefabs_)
    if (std::optional<ObjectDecl> copy = copyPrefab(*file, depth)) return std::move(*copy);
  return expandPrefab(*file, relative, depth);
}

const SourceFile& SceneExpander::document(const std::filesystem::path& file, std::string_view relative) {
  // The name errors give it is made only for a first read.
  if (const SourceFile* doc = docs_.find(file)) return *doc;
  return docs_.load(file, dir_.displayName(relative));
}

bool SceneExpander::including(const std::filesystem::path& file) const {
  return std::any_of(including_.begin(), including_.end(),
                     [&](const std::filesystem::path* p) { return p->native() == file.native(); });
}

ObjectDecl SceneExpander::expandPrefab(const std::filesystem::path& file, std::string_view relative,
                                       int depth) {
  const SourceFile& doc = document(file, relative);
  const Origin top(&doc);
  requireObject(doc.json, top, "a prefab {\"object\": {...}}");
  checkKeys(doc.json, top, {"object"});
  if (!doc.json.contains("object")) fail(top, "missing \"object\"");

  const int outerDeepest = std::exchange(deepest_, depth);
  const std::size_t outerIncludes = std::exchange(deepestIncludes_, including_.size());
  const std::size_t chain = including_.size();
  const int firstId = objects_;
  const int firstColliders = colliders_, firstBodies = bodies_;
  including_.push_back(&file);
  const int instance = static_cast<int>(instances_.size());
  instances_.emplace_back();
  ObjectDecl root = readObject(doc.json["object"], top.at("object"), instance, depth);
  including_.pop_back();
  instances_[static_cast<std::size_t>(instance)] = {root.id, objects_ - firstId, nullptr, &doc};
  if (prefabs_) {
    // Kept at the second expansion unless told to keep at the first; a first one is noted.
    const auto [entry, first] = prefabs_->try_emplace(file.native());
    if (!first || keepFirst_) {
      PrefabExpansion& kept = entry->second;
      kept.kept = true;
      markPristine(root);
      kept.root = root;
      kept.firstId = firstId;
      kept.objects = objects_ - firstId;
      kept.colliders = colliders_ - firstColliders;
      kept.bodies = bodies_ - firstBodies;
      kept.firstInstance = instance;
      kept.instances.assign(instances_.begin() + instance, instances_.end());
      kept.height = deepest_ - depth;
      kept.includes = deepestIncludes_ - chain;
    }
  }
  deepest_ = std::max(outerDeepest, deepest_);
  deepestIncludes_ = std::max(outerIncludes, deepestIncludes_);
  return root;
}

namespace {
// Either offset may be negative. An expansion kept with firstId 40 and copied when objects_ is 12
// gets an id offset of -28, so its root becomes 12.
void shift(ObjectDecl& node, int ids, int instances) {
  node.id += ids;
  for (ComponentDecl& c : node.components)
    for (FieldDecl& f : c.fields)
      if (f.scope != kNoInstance) f.scope += instances;
  for (ObjectDecl& child : node.children) shift(child, ids, instances);
}
}  // namespace

std::optional<ObjectDecl> SceneExpander::copyPrefab(const std::filesystem::path& file, int depth) {
  const auto it = prefabs_->find(file.native());
  if (it == prefabs_->end() || !it->second.kept) return std::nullopt;
  const PrefabExpansion& kept = it->second;
  // Where a limit could be crossed, expand afresh so the fault names its place.
  if (depth + kept.height > kMaxDepth || including_.size() + kept.includes >= kMaxIncludes ||
      objects_ + kept.objects > kMaxObjects || colliders_ + kept.colliders > kMaxColliders ||
      bodies_ + kept.bodies > kMaxBodies)
    return std::nullopt;
  const int ids = objects_ - kept.firstId;
  const int instances = static_cast<int>(instances_.size()) - kept.firstInstance;
  ObjectDecl root = kept.root;
  shift(root, ids, instances);
  for (const InstanceDecl& instance : kept.instances)
    instances_.push_back({instance.root + ids, instance.count, instance.paths, instance.file});
  objects_ += kept.objects;
  colliders_ += kept.colliders;
  bodies_ += kept.bodies;
  deepest_ = std::max(deepest_, depth + kept.height);
  deepestIncludes_ = std::max(deepestIncludes_, including_.size() + kept.includes);
  return root;
}

void SceneExpander::readPose(ObjectDecl& node, const Json& v, const Origin& at) {
  if (const Member m = member(v, at, "name")) node.name = readName(*m.value, m.at);
  if (const Member m = member(v, at, "tag")) node.tag = readView(*m.value, m.at);
  if (const Member m = member(v, at, "active")) node.active = readBool(*m.value, m.at);
  if (const Member m = member(v, at, "position")) node.position = readVec3(*m.value, m.at);
  if (const Member m = member(v, at, "rotation")) node.rotation = readVec3(*m.value, m.at);
  if (const Member m = member(v, at, "scale")) node.scale = readVec3(*m.value, m.at);
}

ComponentDecl SceneExpander::readComponent(const Json& v, const Origin& at, int scope) {
  requireObject(v, at, "a component {\"type\": ...}");
  checkKeys(v, at, {"type", "enabled", "fields"});
  const Member type = member(v, at, "type");
  if (!type) fail(at, "missing \"type\"");
  ComponentDecl decl;
  decl.origin = at;
  decl.type = readView(*type.value, type.at);
  decl.make = registry_.factory(decl.type);
  if (!decl.make) fail(type.at, "unknown component type \"" + std::string(decl.type) + "\"");
  if (registry_.isCollider(decl.type) && ++colliders_ > kMaxColliders)
    fail(type.at, "the scene expands to more than " + std::to_string(kMaxColliders) + " colliders");
  if (registry_.isBody(decl.type) && ++bodies_ > kMaxBodies)
    fail(type.at, "the scene expands to more than " + std::to_string(kMaxBodies) + " rigid bodies");
  if (const Member enabled = member(v, at, "enabled")) decl.enabled = readBool(*enabled.value, enabled.at);
  if (const Member fields = member(v, at, "fields")) {
    requireObject(*fields.value, fields.at, "an object of fields");
    decl.fields.reserve(fields.value->size());
    for (const auto& [key, value] : fields.value->items())
      decl.fields.push_back({key, &value, fields.at.at(key, *fields.value, value), scope});
  }
  return decl;
}

// Appends to what the node has: an instance listing a type its prefab already uses adds a second
// component and does not alter the first. Altering is the job of "overrides".
void SceneExpander::readComponents(ObjectDecl& node, const Json& v, const Origin& at, int scope) {
  const Member list = member(v, at, "components");
  if (!list) return;
  requireArray(*list.value, list.at, "an array of components");
  node.components.reserve(node.components.size() + list.value->size());
  for (std::size_t i = 0; i < list.value->size(); ++i)
    node.components.push_back(readComponent((*list.value)[i], list.at.at(i), scope));
}

// Children that an instance adds come after indexPaths has run on the prefab, so the prefab's own
// "~/" paths do not include them.
void SceneExpander::readChildren(ObjectDecl& node, const Json& v, const Origin& at, int scope, int depth) {
  const Member list = member(v, at, "children");
  if (!list) return;
  requireArray(*list.value, list.at, "an array of objects");
  node.children.reserve(node.children.size() + list.value->size());
  for (std::size_t i = 0; i < list.value->size(); ++i)
    node.children.push_back(readObject((*list.value)[i], list.at.at(i), scope, depth + 1));
}

void SceneExpander::listPaths(const ObjectDecl& root, std::size_t firstInstance) {
  for (std::size_t i = firstInstance; i < instances_.size(); ++i) {
    InstanceDecl& instance = instances_[i];
    if (instance.paths) continue;
    const ObjectDecl* node = findById(root, instance.root);
    if (!node) continue;  // not under this root: no override reaches it
    auto paths = std::make_shared<InstancePaths>();
    std::string path;
    indexPaths(*node, instance, path, *paths);
    instance.paths = std::move(paths);
  }
}

void SceneExpander::applyOverrides(ObjectDecl& root, const std::string& prefab, const Json& overrides,
                                   const Origin& at, int scope, std::size_t firstInstance) {
  requireObject(overrides, at, "an object of overrides by path");
  // A rename would change what the tree answers for the paths the prefabs' own files wrote.
  for (const auto& [path, value] : overrides.items())
    if (value.is_object() && value.contains("name")) {
      listPaths(root, firstInstance);
      break;
    }
  // Find every target before changing any, so an override that renames an object does not
  // move the target of another.
  std::vector<std::tuple<ObjectDecl*, const Json*, Origin>> targets;
  for (const auto& [path, value] : overrides.items()) {
    ObjectDecl* node = findInPrefab(root, path);
    if (!node) fail(at.at(path), "no object \"" + path + "\" in " + prefab);
    targets.emplace_back(node, &value, at.at(path, overrides, value));
  }
  for (const auto& [node, value, where] : targets) applyOverride(*node, *value, where, scope);
}

void SceneExpander::applyOverride(ObjectDecl& node, const Json& v, const Origin& at, int scope) {
  requireObject(v, at, "an override object");
  checkKeys(v, at, {"name", "tag", "active", "position", "rotation", "scale", "components"});
  readPose(node, v, at);
  const Member overrides = member(v, at, "components");
  if (!overrides) return;
  const Json& components = *overrides.value;
  const Origin& componentsAt = overrides.at;
  requireObject(components, componentsAt, "an object of component overrides by type");
  for (const auto& entry : components.items()) {
    const std::string& type = entry.key();  // captured below, so not a structured binding
    const Json& fields = entry.value();
    const Origin where = componentsAt.at(type, components, fields);
    auto it = std::find_if(node.components.begin(), node.components.end(),
                           [&](const ComponentDecl& c) { return c.type == type; });
    if (it == node.components.end()) fail(where, "no " + type + " component on this object to override");
    setFields(*it, fields, where, scope);
  }
}

}  // namespace axle
