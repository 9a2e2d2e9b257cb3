// The component types scene files may name (type name -> factory) and the structural rules
// `axle levels check` and every start-up run, each on the scenes it applies to. Game folders and physics
// register through the ComponentCatalog interface; the loader asks for factories by name, once per load.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component_catalog.h"

namespace axle {

// Every component type on the scene's objects, each once.
std::vector<std::string_view> componentTypesIn(const World& scene);

class ComponentRegistry final : public ComponentCatalog {
 public:
  struct NamedRule {
    std::string name;
    // Runs on a scene holding a component of one of these types; on every scene when empty.
    std::vector<std::string> scope;
    Rule rule;
    // `typesPresent`: componentTypesIn(the scene), found once for all the rules.
    bool appliesTo(const std::vector<std::string_view>& typesPresent) const;
  };

  // A type registered twice keeps its first factory; the clash is reported by conflicts().
  void add(std::string_view type, Factory make) override;
  // Straight into the registry a rule without a component type runs on every scene.
  void addRule(std::string_view name, Rule rule) override;
  void addRule(std::string_view componentType, std::string_view name, Rule rule) override;
  void addRule(std::vector<std::string> scope, std::string_view name, Rule rule);
  using ComponentCatalog::add;

  // The platform's state components: MeshRenderer, Camera, ParticleEffect, Animator and the
  // UI elements.
  void registerBuiltins();

  bool has(std::string_view type) const { return factory(type) != nullptr; }
  // Whether the type's components are colliders or rigid bodies (the physics world pays for
  // each, and for each pair a body overlaps).
  bool isCollider(std::string_view type) const { return colliderTypes_.contains(type); }
  bool isBody(std::string_view type) const { return bodyTypes_.contains(type); }
  // nullptr when the type is unknown.
  Factory factory(std::string_view type) const;
  std::unique_ptr<Component> create(std::string_view type) const;
  const std::vector<NamedRule>& rules() const { return rules_; }
  // One line per type that was registered more than once with different factories.
  const std::vector<std::string>& conflicts() const { return conflicts_; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::set<std::string, std::less<>> colliderTypes_, bodyTypes_;
  std::vector<NamedRule> rules_;
  std::vector<std::string> conflicts_;
};

}  // namespace axle
