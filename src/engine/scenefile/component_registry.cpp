/*
 * Keeps component factories by type name, and scene rules with the types they concern.
 * Registration sorts each new type into colliders and bodies by building one sample. Whether a
 * rule runs is decided by comparing its scope with the type list that componentTypesIn() gathers
 * from a scene.
 */
#include "engine/scenefile/component_registry.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/component_index.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/rigid_body.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"

namespace axle {

void ComponentRegistry::add(std::string_view type, Factory make) {
  if (!make) return;
  auto [it, inserted] = factories_.try_emplace(std::string(type), make);
  // Registering the same factory again passes silently; a different one is noted as a conflict,
  // and try_emplace has already left the first in place.
  if (!inserted && it->second != make)
    conflicts_.push_back("component type \"" + std::string(type) + "\" is registered twice");
  // One made to look at: a component is plain data until it joins a world.
  if (!inserted) return;
  // The casts also recognise classes derived from Collider or RigidBody. The sample is destroyed
  // on return.
  const std::unique_ptr<Component> sample = make();
  if (dynamic_cast<const Collider*>(sample.get())) colliderTypes_.emplace(type);
  if (dynamic_cast<const RigidBody*>(sample.get())) bodyTypes_.emplace(type);
}

void ComponentRegistry::addRule(std::string_view name, Rule rule) {
  // The explicitly typed empty vector selects the overload that stores the rule.
  addRule(std::vector<std::string>{}, name, rule);
}

void ComponentRegistry::addRule(std::string_view componentType, std::string_view name, Rule rule) {
  addRule(std::vector<std::string>{std::string(componentType)}, name, rule);
}

void ComponentRegistry::addRule(std::vector<std::string> scope, std::string_view name, Rule rule) {
  if (rule) rules_.push_back({std::string(name), std::move(scope), rule});
}

bool ComponentRegistry::NamedRule::appliesTo(const std::vector<std::string_view>& typesPresent) const {
  if (scope.empty()) return true;
  // One shared type is enough: a scope of A and B applies to a scene holding only B.
  return std::any_of(scope.begin(), scope.end(), [&](const std::string& type) {
    return std::find(typesPresent.begin(), typesPresent.end(), type) != typesPresent.end();
  });
}

std::vector<std::string_view> componentTypesIn(const World& scene) {
  // A pinned index already has the names; without one, every object is walked and names are listed
  // in the order first met.
  if (const ComponentIndex* index = scene.pinnedIndex()) return index->typeNames();
  std::vector<std::string_view> types;
  scene.forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components())
      if (std::find(types.begin(), types.end(), c->typeName()) == types.end()) types.push_back(c->typeName());
  });
  return types;
}

void ComponentRegistry::registerBuiltins() {
  add<MeshRenderer>();
  add<Camera>();
  add<ParticleEffect>();
  add<Animator>();
  add<UiImage>();
  add<UiSlider>();
  add<UiButton>();
  add<UiText>();
}

ComponentCatalog::Factory ComponentRegistry::factory(std::string_view type) const {
  auto it = factories_.find(type);
  return it == factories_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view type) const {
  Factory make = factory(type);
  return make ? make() : nullptr;
}

}  // namespace axle
