#include "engine/scenefile/scene_builder.h"

#include "engine/scenefile/field_reader.h"
#include "engine/scenefile/object_lookup.h"
#include "engine/scenefile/operation_list.h"
#include "engine/scenefile/reference_resolver.h"
#include "platform/animator.h"
#include "platform/ui_button.h"

namespace axle {

namespace {
// Where a field was written, or the component when the file leaves the field out.
const Origin& originOf(const ComponentSpec& spec, std::string_view field) {
  const FieldSpec* f = spec.find(field);
  return f ? f->origin : spec.origin;
}
}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneBuilder::build() {
  objects_.assign(static_cast<std::size_t>(spec_.objectCount), nullptr);
  std::vector<std::unique_ptr<SceneObject>> roots;
  roots.reserve(spec_.roots.size());
  for (const ObjectSpec& root : spec_.roots) roots.push_back(make(root));
  resolveReferences(roots);
  bindButtons();
  checkAnimators();
  return roots;
}

std::unique_ptr<SceneObject> SceneBuilder::make(const ObjectSpec& spec) {
  auto object = std::make_unique<SceneObject>(spec.name, spec.tag);
  Transform& t = object->transform();
  t.setLocalPosition(spec.position);
  t.setLocalEulerAngles(spec.rotation);
  t.setLocalScale(spec.scale);
  object->setActive(spec.active);
  objects_[static_cast<std::size_t>(spec.id)] = object.get();
  for (const ComponentSpec& c : spec.components) addComponent(*object, c);
  for (const ObjectSpec& child : spec.children) object->addChild(make(child));
  return object;
}

void SceneBuilder::addComponent(SceneObject& object, const ComponentSpec& spec) {
  std::unique_ptr<Component> made = spec.make();
  if (!made) fail(spec.origin, "the factory of " + spec.type + " made no component");
  Component& c = object.addComponent(std::move(made));
  c.setEnabled(spec.enabled);
  FieldReader reader(spec);
  c.describe(reader);
  reader.finish();
  if (reader.sawReferences()) withReferences_.push_back({&c, &spec});
  if (auto* button = dynamic_cast<UiButton*>(&c)) buttons_.push_back({button, &spec});
  if (auto* animator = dynamic_cast<Animator*>(&c)) animators_.push_back({animator, &spec});
}

void SceneBuilder::resolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots) {
  const ObjectLookup lookup(roots, objects_, spec_.instances);
  for (const auto& [component, spec] : withReferences_) {
    ReferenceResolver resolver(*spec, lookup);
    component->describe(resolver);
  }
}

void SceneBuilder::bindButtons() const {
  for (const auto& [button, spec] : buttons_) {
    if (button->operation.empty()) {
      if (button->target) fail(originOf(*spec, "target"), "a button with a target needs an \"operation\"");
      continue;
    }
    if (!button->target)
      fail(originOf(*spec, "operation"),
           "operation \"" + button->operation + "\" needs a \"target\" component");
    OperationList operations;
    button->target->describe(operations);
    const auto* call = operations.find(button->operation);
    if (!call)
      fail(originOf(*spec, "operation"), "unknown operation \"" + button->operation + "\" of " +
                                             std::string(button->target->typeName()) +
                                             " (operations: " + operations.names() + ")");
    button->bind(*call);
  }
}

void SceneBuilder::checkAnimators() const {
  for (const auto& made : animators_) {
    // Plain names, not structured bindings: lambdas below capture them.
    const Animator* animator = made.component;
    const ComponentSpec* spec = made.spec;
    const auto& states = animator->states;
    if (!animator->defaultState.empty() &&
        std::none_of(states.begin(), states.end(),
                     [&](const AnimState& s) { return s.name == animator->defaultState; }))
      fail(originOf(*spec, "defaultState"), "no state \"" + animator->defaultState + "\"");
    const Origin& statesAt = originOf(*spec, "states");
    for (std::size_t s = 0; s < states.size(); ++s)
      for (std::size_t t = 0; t < states[s].tracks.size(); ++t) {
        const std::string& target = states[s].tracks[t].target;
        if (!target.empty() && !animator->object().findChild(target))
          fail(statesAt.at(s).at("tracks").at(t).at("target"),
               "no child \"" + target + "\" under \"" + animator->object().path() + "\"");
      }
  }
}

}  // namespace axle
