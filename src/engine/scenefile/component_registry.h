// The component types scene files may name (type name -> factory) and the structural rules
// `axle levels check` runs on every scene. Game folders and physics register through the
// ComponentCatalog interface; the loader asks for factories by name, once per load.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component_catalog.h"

namespace axle {

class ComponentRegistry final : public ComponentCatalog {
 public:
  struct NamedRule {
    std::string name;
    Rule rule;
  };

  // A type registered twice keeps its first factory; the clash is reported by conflicts().
  void add(std::string_view type, Factory make) override;
  void addRule(std::string_view name, Rule rule) override;
  using ComponentCatalog::add;

  // The platform's state components: MeshRenderer, Camera, ParticleEffect, Animator and the
  // UI elements.
  void registerBuiltins();

  bool has(std::string_view type) const { return factory(type) != nullptr; }
  // nullptr when the type is unknown.
  Factory factory(std::string_view type) const;
  std::unique_ptr<Component> create(std::string_view type) const;
  const std::vector<NamedRule>& rules() const { return rules_; }
  // One line per type that was registered more than once with different factories.
  const std::vector<std::string>& conflicts() const { return conflicts_; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::vector<NamedRule> rules_;
  std::vector<std::string> conflicts_;
};

}  // namespace axle
