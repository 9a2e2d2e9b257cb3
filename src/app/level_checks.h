// Checking a levels folder before anything runs: every scene must load (SceneLibrary), and
// the game's structural rules (registered by the game folders) must hold on every scene that
// holds at least one of the game's components. Scenes made only of engine components, such
// as the demo's, are not levels and skip the game's rules.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/scenefile/component_registry.h"

namespace axle {

class SceneLibrary;
class World;

class LevelChecks {
 public:
  // Registers every component type scene files may name into `registry`: the built-ins,
  // physics, the demo's and each game folder's. The game's rules are kept here, not in the
  // registry.
  explicit LevelChecks(ComponentRegistry& registry);

  // One line per problem, each starting with the file it is in; empty when all is well.
  std::vector<std::string> run(SceneLibrary& library) const;

 private:
  bool holdsGameComponent(const World& scene) const;

  std::set<std::string, std::less<>> gameTypes_;
  std::vector<ComponentRegistry::NamedRule> gameRules_;
};

}  // namespace axle
