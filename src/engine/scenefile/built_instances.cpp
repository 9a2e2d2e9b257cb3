#include "engine/scenefile/built_instances.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_key.h"
#include "engine/scenefile/value_reader.h"
#include "platform/animator.h"
#include "platform/null_field_visitor.h"
#include "platform/ui_button.h"
#include "platform/world.h"

namespace axle {

namespace {

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Names are views into the documents: copies of one expansion share them.
bool sameText(std::string_view a, std::string_view b) {
  return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

// Equal as the field readers see them: of the same JSON type (an integer and a float read
// differently), numbers bit for bit (-0 is not 0).
bool sameValue(const Json& a, const Json& b) {
  if (&a == &b) return true;
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i])) return false;
      return true;
    case Json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x.key() != y.key() || !sameValue(x.value(), y.value())) return false;
      return true;
    }
    default:
      return a == b;
  }
}

int objectsIn(const ObjectDecl& node) {
  int n = 1;
  for (const ObjectDecl& child : node.children) n += objectsIn(child);
  return n;
}

// How many instances from `instance` on lie inside the subtree at `root` (they were numbered
// while it was read, so they follow one another).
int instancesIn(const SceneDecl& scene, int instance, const ObjectDecl& root) {
  const int end = root.id + objectsIn(root);
  int n = 0;
  for (auto i = static_cast<std::size_t>(instance); i < scene.instances.size(); ++i, ++n) {
    const int at = scene.instances[i].root;
    if (at < root.id || at >= end) break;
  }
  return n;
}

bool samePaths(const std::shared_ptr<const InstancePaths>& a, const std::shared_ptr<const InstancePaths>& b) {
  if (a == b) return true;
  return a && b && *a == *b;
}

// The reference fields a component's declaration sets, and whether each is a "~" path of an
// instance numbered within [first, end): such a path finds the same object in any copy of
// the subtree, so a kept build of it points where a fresh one would; any other is looked up
// again.
class ReferenceAudit final : public NullFieldVisitor {
 public:
  ReferenceAudit(const ComponentDecl& decl, int first, int end, std::vector<std::string_view>& names)
      : decl_(decl), first_(first), end_(end), names_(names) {}
  bool inside() const { return inside_; }

  using NullFieldVisitor::field;
  void field(std::string_view name, SceneObject*&) override { note(name); }
  void field(std::string_view name, std::vector<SceneObject*>&) override { note(name); }
  void componentField(std::string_view name, Component*&, ComponentKind) override { note(name); }
  void componentList(std::string_view name, std::vector<Component*>&, ComponentKind) override { note(name); }

 private:
  static bool local(const Json& v) {
    if (v.is_null()) return true;
    if (!v.is_string()) return false;
    const std::string& path = v.get_ref<const std::string&>();
    return path.size() >= 1 && path[0] == '~' && (path.size() == 1 || path[1] == '/' || path[1] == '#');
  }
  void note(std::string_view name) {
    const FieldDecl* f = decl_.find(name);
    if (!f) return;
    names_.push_back(name);
    if (f->scope < first_ || f->scope >= end_) inside_ = false;
    if (f->value->is_array()) {
      for (const Json& v : *f->value)
        if (!local(v)) inside_ = false;
    } else if (!local(*f->value)) {
      inside_ = false;
    }
  }

  const ComponentDecl& decl_;
  int first_, end_;
  std::vector<std::string_view>& names_;
  bool inside_ = true;
};

// Notes the references of every component at and below `node` (ids counted from `root`).
template <class References>
void audit(const ObjectDecl& node, const SceneObject& object, int root, int first, int end, References& out) {
  const auto at = static_cast<std::size_t>(node.id - root);
  if (out.first.size() <= at) out.first.resize(at + 1);
  out.first[at] = out.components.size();
  for (std::size_t c = 0; c < node.components.size(); ++c) {
    auto& noted = out.components.emplace_back();
    ReferenceAudit audit(node.components[c], first, end, noted.names);
    object.components()[c]->describe(audit);
    noted.again = !audit.inside();
    if (noted.again) out.again.push_back({static_cast<int>(at), c});
  }
  for (std::size_t k = 0; k < node.children.size(); ++k)
    audit(node.children[k], *object.child(k), root, first, end, out);
}

void detach(World& scene, SceneObject& object, std::unique_ptr<SceneObject>& into) {
  into = object.parent() ? object.parent()->releaseChild(engineKey(), object)
                         : scene.releaseRoot(engineKey(), object);
  into->attachTo(engineKey(), nullptr);  // the scene's world is about to go
}

}  // namespace

bool BuiltInstances::worthKeeping(const SceneDecl& scene, int instance) {
  const InstanceDecl& i = scene.instances[static_cast<std::size_t>(instance)];
  return i.file != nullptr && i.count >= kWorthKeeping;
}

std::unique_ptr<SceneObject> BuiltInstances::take(const SceneDecl& scene, int instance,
                                                  const ObjectDecl& root, FieldReader::Scratch& scratch) {
  const SourceFile* file = scene.instances[static_cast<std::size_t>(instance)].file;
  int instances = -1;  // counted once a kept one may stand for it
  for (Kept& kept : kept_) {
    if (!kept.owned || kept.scene->instances[static_cast<std::size_t>(kept.instance)].file != file) continue;
    if (instances < 0) instances = instancesIn(scene, instance, root);
    if (!matches(kept, scene, instance, instances, root)) continue;
    // Set again what differs; a value that no longer reads throws, and the build fails as a
    // fresh one would (the library then builds the scene afresh for the fault's words).
    for (const Patch& patch : patches_) {
      FieldReader reader(*patch.decl, scratch);
      patch.component->describe(reader);
      reader.finish();
    }
    Transform& t = kept.object->transform();
    t.setLocalPosition(root.position);
    t.setLocalScale(root.scale);
    std::unique_ptr<SceneObject> object = std::move(kept.owned);
    again_ = &kept.references->again;
    built_.push_back({&scene, instance, instances, &root, object.get(), nullptr, kept.references});
    return object;
  }
  return nullptr;
}

bool BuiltInstances::matches(const Kept& kept, const SceneDecl& scene, int instance, int instances,
                             const ObjectDecl& root) {
  if (!kept.references || instances != kept.instances) return false;
  for (int k = 0; k < instances; ++k) {
    const InstanceDecl& now = scene.instances[static_cast<std::size_t>(instance + k)];
    const InstanceDecl& was = kept.scene->instances[static_cast<std::size_t>(kept.instance + k)];
    if (now.root - root.id != was.root - kept.root->id || now.count != was.count || now.file != was.file ||
        !samePaths(now.paths, was.paths))
      return false;
  }
  patches_.clear();
  // The root's position and scale are set again; below it every pose must be the same.
  if (!sameText(root.name, kept.root->name) || !sameText(root.tag, kept.root->tag) ||
      root.active != kept.root->active || !sameBits(root.rotation, kept.root->rotation))
    return false;
  const Walk walk{root.id, kept.root->id, instance, kept.instance, *kept.references};
  return sameObject(root, *kept.root, *kept.object, walk);
}

bool BuiltInstances::sameObject(const ObjectDecl& now, const ObjectDecl& was, const SceneObject& object,
                                const Walk& walk) {
  const int at = was.id - walk.wasRoot;
  if (now.id - walk.nowRoot != at || now.components.size() != was.components.size() ||
      now.children.size() != was.children.size())
    return false;
  const std::size_t first = walk.references.first[static_cast<std::size_t>(at)];
  for (std::size_t c = 0; c < now.components.size(); ++c) {
    const ComponentDecl& a = now.components[c];
    const ComponentDecl& b = was.components[c];
    if (a.make != b.make || !sameText(a.type, b.type) || a.enabled != b.enabled ||
        a.fields.size() != b.fields.size())
      return false;
    bool differs = false;
    for (std::size_t f = 0; f < a.fields.size(); ++f) {
      const FieldDecl& x = a.fields[f];
      const FieldDecl& y = b.fields[f];
      const bool sameScope = x.scope == kNoInstance ? y.scope == kNoInstance
                                                    : y.scope != kNoInstance &&
                                                          x.scope - walk.nowFirst == y.scope - walk.wasFirst;
      if (!sameText(x.name, y.name)) return false;
      if (sameScope && (x.value == y.value || sameValue(*x.value, *y.value))) continue;
      // Where a plain value was written does not matter; where a path was written does.
      const auto& refs = walk.references.components[first + c].names;
      if (std::find(refs.begin(), refs.end(), x.name) != refs.end()) return false;
      differs = true;
    }
    if (!differs) continue;
    Component* made = object.components()[c].get();
    // A button's operation and an animator's states are checked once the scene is whole.
    if (componentAs<UiButton>(made) || componentAs<Animator>(made)) return false;
    patches_.push_back({made, &a});
  }
  for (std::size_t k = 0; k < now.children.size(); ++k) {
    const ObjectDecl& x = now.children[k];
    const ObjectDecl& y = was.children[k];
    if (!x.edited && !y.edited) continue;  // both still the kept expansion's copies
    if (!sameText(x.name, y.name) || !sameText(x.tag, y.tag) || x.active != y.active ||
        !sameBits(x.position, y.position) || !sameBits(x.rotation, y.rotation) || !sameBits(x.scale, y.scale))
      return false;
    if (!sameObject(x, y, *object.child(k), walk)) return false;
  }
  return true;
}

void BuiltInstances::built(const SceneDecl& scene, int instance, const ObjectDecl& root,
                           SceneObject& object) {
  built_.push_back({&scene, instance, instancesIn(scene, instance, root), &root, &object, nullptr, nullptr});
}

std::shared_ptr<const BuiltInstances::References> BuiltInstances::lookAtReferences(const Kept& kept) {
  auto references = std::make_shared<References>();
  const int end = kept.instance + kept.instances;
  audit(*kept.root, *kept.object, kept.root->id, kept.instance, end, *references);
  return references;
}

void BuiltInstances::keep(World& scene) {
  kept_.clear();
  for (Kept& entry : built_) {
    if (!entry.references) entry.references = lookAtReferences(entry);
    detach(scene, *entry.object, entry.owned);
    kept_.push_back(std::move(entry));
  }
  built_.clear();
}

void BuiltInstances::clear() {
  kept_.clear();
  built_.clear();
}

}  // namespace axle
