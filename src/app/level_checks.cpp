/*
 * Registers every component type and, for the game's own folders, notes their type names and
 * structural rules on the way. run() then puts the library's own validation before a second pass
 * that builds scenes one by one and applies those rules. The noted type names decide which scenes
 * the second pass judges, so which registration route a folder takes in the constructor changes
 * what gets checked.
 */
#include "app/level_checks.h"

#include <algorithm>

#include "app/demo_components.h"
#include "car/car_components.h"
#include "engine/physics/physics_components.h"
#include "engine/scenefile/scene_library.h"
#include "flow/flow_components.h"
#include "platform/world.h"
#include "services/services_components.h"
#include "skins/skins_components.h"
#include "world/world_components.h"

namespace axle {

namespace {

// Passes the game folders' types on to the registry and keeps note of them and their rules.
class GameCatalog final : public ComponentCatalog {
 public:
  GameCatalog(ComponentRegistry& registry, std::set<std::string, std::less<>>& types,
              std::vector<ComponentRegistry::NamedRule>& rules)
      : registry_(registry), types_(types), rules_(rules) {}
  void add(std::string_view type, Factory make) override {
    registry_.add(type, make);
    types_.emplace(type);
  }
  // Unlike add(), this passes nothing on to registry_, so the rule takes effect only through
  // run().
  void addRule(std::string_view name, Rule rule) override { rules_.push_back({std::string(name), rule}); }
  using ComponentCatalog::add;

 private:
  ComponentRegistry& registry_;
  std::set<std::string, std::less<>>& types_;
  std::vector<ComponentRegistry::NamedRule>& rules_;
};

}  // namespace

LevelChecks::LevelChecks(ComponentRegistry& registry) {
  registry.registerBuiltins();
  registerPhysicsComponents(registry);
  registerDemoComponents(registry);
  // Folders registered through this catalog count as the game's. One registered straight on the
  // registry, as above, would not make a scene subject to the rules.
  GameCatalog game(registry, gameTypes_, gameRules_);
  registerFlowComponents(game);
  registerCarComponents(game);
  registerWorldComponents(game);
  registerSkinsComponents(game);
  registerServicesComponents(game);
}

bool LevelChecks::holdsGameComponent(const World& scene) const {
  bool found = false;
  scene.forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components()) found = found || gameTypes_.contains(c->typeName());
  });
  return found;
}

std::vector<std::string> LevelChecks::run(SceneLibrary& library) const {
  std::vector<std::string> problems = library.validateAll();
  auto note = [&](std::string line) {
    // A broken prefab shows up once, not once per scene that includes it.
    if (std::find(problems.begin(), problems.end(), line) == problems.end())
      problems.push_back(std::move(line));
  };
  for (int i = 0; i < library.sceneCount(); ++i) {
    // A fresh world each round keeps one scene's objects out of the next scene's rule checks.
    World scratch;
    std::string error;
    if (!library.build(i, scratch, error)) {
      // validateAll() may have reported the same failure, in which case note() drops the repeat.
      note(error);
      continue;
    }
    if (!holdsGameComponent(scratch)) continue;
    std::vector<std::string> found;
    for (const auto& rule : gameRules_) rule.rule(scratch, found);
    for (const auto& line : found) note(library.scenePath(i).string() + ": " + line);
  }
  return problems;
}

}  // namespace axle
