/*
 * Fills one registry in two stages. Built-ins, physics and the demo register straight into it,
 * while the game folders register through a wrapper that forwards types and per-type rules at once
 * but holds back rules that name no type. A final step hands those over with the full list of game
 * types.
 */
#include "app/all_components.h"

#include <string>
#include <utility>
#include <vector>

#include "app/demo_components.h"
#include "car/car_components.h"
#include "engine/physics/physics_components.h"
#include "engine/scenefile/component_registry.h"
#include "flow/flow_components.h"
#include "services/services_components.h"
#include "skins/skins_components.h"
#include "world/world_components.h"

namespace axle {

namespace {

// Passes the game folders' types on to the registry, noting them; their level-wide rules are
// registered once every game type is known, scoped to those types.
class GameCatalog final : public ComponentCatalog {
 public:
  explicit GameCatalog(ComponentRegistry& registry) : registry_(registry) {}
  void add(std::string_view type, Factory make) override {
    registry_.add(type, make);
    types_.emplace_back(type);
  }
  void addRule(std::string_view name, Rule rule) override {
    // Copies the name, since the view need not outlive this call and the rule waits until
    // finish().
    levelRules_.push_back({std::string(name), rule});
  }
  void addRule(std::string_view componentType, std::string_view name, Rule rule) override {
    registry_.addRule(componentType, name, rule);
  }
  using ComponentCatalog::add;

  // Must run after the last game folder has registered: a type added later would be missing from
  // every rule's scope, and without this call the held rules never reach the registry.
  void finish() {
    for (const auto& [name, rule] : levelRules_) registry_.addRule(types_, name, rule);
  }

 private:
  ComponentRegistry& registry_;
  std::vector<std::string> types_;
  std::vector<std::pair<std::string, Rule>> levelRules_;
};

}  // namespace

void registerAllComponents(ComponentRegistry& registry) {
  registry.registerBuiltins();
  registerPhysicsComponents(registry);
  registerDemoComponents(registry);
  GameCatalog game(registry);
  registerFlowComponents(game);
  registerCarComponents(game);
  registerWorldComponents(game);
  registerSkinsComponents(game);
  registerServicesComponents(game);
  game.finish();
}

}  // namespace axle
