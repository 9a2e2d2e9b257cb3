/*
 * Turns declarations into live objects by recursion: make() takes a kept prefab instance or calls
 * makeFresh(), which adds the components and calls make() again for each child. On the way down
 * objects_ and decls_ are filled by object id, and components that need later work are queued with
 * their declarations. The later passes run over those queues once the whole tree stands, so they
 * can look up any object, whatever its place in the file. Faults are thrown at the origin stored
 * in the declaration.
 */
#include "engine/scenefile/scene_builder.h"

#include <cstring>

#include "engine/scenefile/object_lookup.h"
#include "engine/scenefile/operation_list.h"
#include "engine/scenefile/reference_resolver.h"
#include "platform/animator.h"
#include "platform/ui_button.h"

namespace axle {

namespace {
// Bit for bit +0 on every axis (not -0, which the transform keeps as written).
bool isPlainZero(const Vec3& v) {
  // Comparing as floats would call -0 and +0 equal; comparing bytes tells them apart.
  static constexpr Vec3 kZero{};
  return std::memcmp(&v, &kZero, sizeof v) == 0;
}

// Where a field was written, or the component when the file leaves the field out.
const Origin& originOf(const ComponentDecl& decl, std::string_view field) {
  const FieldDecl* f = decl.find(field);
  return f ? f->origin : decl.origin;
}
}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneBuilder::build() {
  objects_.assign(static_cast<std::size_t>(decl_.objectCount), nullptr);
  decls_.assign(objects_.size(), nullptr);
  if (kept_) {
    keptAt_.assign(objects_.size(), kNoInstance);
    // Counts down so that the lowest number is written last and stays where several instances
    // share a root object: if 3 and 5 are both rooted at object 8, keptAt_[8] ends as 3.
    for (std::size_t i = decl_.instances.size(); i-- > 0;)
      if (BuiltInstances::worthKeeping(decl_, static_cast<int>(i)))
        keptAt_[static_cast<std::size_t>(decl_.instances[i].root)] = static_cast<int>(i);
  }
  std::vector<std::unique_ptr<SceneObject>> roots;
  roots.reserve(decl_.roots.size());
  for (const ObjectDecl& root : decl_.roots) roots.push_back(make(root));
  // Must come before bindButtons(), which reads the target that this pass sets on each button.
  resolveReferences(roots);
  bindButtons();
  checkAnimators();
  return roots;
}

int SceneBuilder::keepable(int id) const {
  return kept_ && !keeping_ ? keptAt_[static_cast<std::size_t>(id)] : kNoInstance;
}

std::unique_ptr<SceneObject> SceneBuilder::make(const ObjectDecl& decl) {
  const int instance = keepable(decl.id);
  if (instance == kNoInstance) return makeFresh(decl);
  if (std::unique_ptr<SceneObject> kept = kept_->take(decl_, instance, decl, fieldScratch_)) {
    place(decl, *kept);
    // Each entry is an object id counted from the instance's root and a component slot: for a root
    // with id 7, entry (2, 0) is the first component of object 9. place() has to run first, as it
    // fills the objects_ and decls_ read here. Queuing these components again lets the later
    // passes point them into the new scene.
    for (const auto& [at, slot] : kept_->resolveAgain()) {
      const auto id = static_cast<std::size_t>(decl.id + at);
      Component* component = objects_[id]->components()[slot].get();
      const ComponentDecl* with = &decls_[id]->components[slot];
      withReferences_.push_back({component, with});
      if (auto* button = componentAs<UiButton>(component)) buttons_.push_back({button, with});
    }
    return kept;
  }
  // While this is set keepable() answers kNoInstance, so prefabs nested in this one are built
  // fresh as part of it. built() then receives the subtree before its references are resolved.
  keeping_ = true;
  std::unique_ptr<SceneObject> object = makeFresh(decl);
  keeping_ = false;
  kept_->built(decl_, instance, decl, *object);
  return object;
}

void SceneBuilder::place(const ObjectDecl& decl, SceneObject& object) {
  objects_[static_cast<std::size_t>(decl.id)] = &object;
  decls_[static_cast<std::size_t>(decl.id)] = &decl;
  // Pairs children by position alone, so a kept object must have its children in the order of the
  // declaration's, as makeFresh() adds them.
  for (std::size_t k = 0; k < decl.children.size(); ++k) place(decl.children[k], *object.child(k));
}

std::unique_ptr<SceneObject> SceneBuilder::makeFresh(const ObjectDecl& decl) {
  auto object = std::make_unique<SceneObject>(std::string(decl.name), std::string(decl.tag));
  Transform& t = object->transform();
  t.setLocalPosition(decl.position);
  // Most objects are not turned: +0 degrees on every axis is the identity a new object has.
  if (!isPlainZero(decl.rotation)) t.setLocalEulerAngles(decl.rotation);
  t.setLocalScale(decl.scale);
  object->setActive(decl.active);
  objects_[static_cast<std::size_t>(decl.id)] = object.get();
  decls_[static_cast<std::size_t>(decl.id)] = &decl;
  for (const ComponentDecl& c : decl.components) addComponent(*object, c);
  // Goes through make(), not makeFresh(), so an instance below a fresh object can still be a kept
  // one.
  for (const ObjectDecl& child : decl.children) object->addChild(make(child));
  return object;
}

void SceneBuilder::addComponent(SceneObject& object, const ComponentDecl& decl) {
  std::unique_ptr<Component> made = decl.make();
  if (!made) fail(decl.origin, "the factory of " + std::string(decl.type) + " made no component");
  Component& c = object.addComponent(std::move(made));
  c.setEnabled(decl.enabled);
  // All readers share one scratch, which the constructor resets, so a reader must be finished
  // before the next one is made.
  FieldReader reader(decl, fieldScratch_);
  c.describe(reader);
  // Only after describe() has listed its fields can a declared field that nobody asked for be told
  // from one still to come.
  reader.finish();
  if (reader.sawReferences()) withReferences_.push_back({&c, &decl});
  if (auto* button = componentAs<UiButton>(&c)) buttons_.push_back({button, &decl});
  if (auto* animator = componentAs<Animator>(&c)) animators_.push_back({animator, &decl});
}

void SceneBuilder::resolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots) {
  const ObjectLookup lookup(roots, objects_, decls_, decl_.instances);
  for (const auto& [component, decl] : withReferences_) {
    ReferenceResolver resolver(*decl, lookup);
    component->describe(resolver);
  }
}

void SceneBuilder::bindButtons() const {
  for (const auto& [button, decl] : buttons_) {
    // A button with neither operation nor target is allowed and stays unbound; having just one of
    // the two is a fault.
    if (button->operation.empty()) {
      if (button->target) fail(originOf(*decl, "target"), "a button with a target needs an \"operation\"");
      continue;
    }
    if (!button->target)
      fail(originOf(*decl, "operation"),
           "operation \"" + button->operation + "\" needs a \"target\" component");
    OperationList operations;
    button->target->describe(operations);
    // Points into `operations`, which lives for this turn of the loop only, so bind() has to be
    // called within it.
    const auto* call = operations.find(button->operation);
    if (!call)
      fail(originOf(*decl, "operation"), "unknown operation \"" + button->operation + "\" of " +
                                             std::string(button->target->typeName()) +
                                             " (operations: " + operations.names() + ")");
    button->bind(*call);
  }
}

void SceneBuilder::checkAnimators() const {
  for (const auto& made : animators_) {
    // Plain names, not structured bindings: lambdas below capture them.
    const Animator* animator = made.component;
    const ComponentDecl* decl = made.decl;
    const auto& states = animator->states;
    // An empty default state is accepted, but a named one must exist, so naming one with no states
    // at all fails too.
    if (!animator->defaultState.empty() &&
        std::none_of(states.begin(), states.end(),
                     [&](const AnimState& s) { return s.name == animator->defaultState; }))
      fail(originOf(*decl, "defaultState"), "no state \"" + animator->defaultState + "\"");
    const Origin& statesAt = originOf(*decl, "states");
    for (std::size_t s = 0; s < states.size(); ++s)
      for (std::size_t t = 0; t < states[s].tracks.size(); ++t) {
        const std::string& target = states[s].tracks[t].target;
        // Targets are paths below the animator's own object, and an empty one is not looked up. A
        // bad target in the first track of the second state is reported at states, 1, tracks, 0,
        // target.
        if (!target.empty() && !animator->object().findChild(target))
          fail(statesAt.at(s).at("tracks").at(t).at("target"),
               "no child \"" + target + "\" under \"" + animator->object().path() + "\"");
      }
  }
}

}  // namespace axle
