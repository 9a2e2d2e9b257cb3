// Where game modules register the component types scene files may name. The engine's
// registry implements it; each game folder has one register function.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace axle {

class World;

class ComponentCatalog {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  virtual ~ComponentCatalog() = default;
  virtual void add(std::string_view type, Factory make) = 0;
  // A structural check `axle levels check` (and every start-up) runs on the scenes it applies
  // to: it appends one line per problem (e.g. "HUD/start: missing child 0").
  using Rule = void (*)(const World& scene, std::vector<std::string>& problems);
  // A rule for every level: a scene holding any of the game's components (registered by a
  // game folder), or every scene when registered straight into the engine's registry.
  virtual void addRule(std::string_view name, Rule rule) = 0;
  // A rule for the scenes holding a `componentType` component, e.g. the layout one component
  // needs around it.
  virtual void addRule(std::string_view componentType, std::string_view name, Rule rule) = 0;

  template <class T>
  void add() {
    add(T::kType, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
};

}  // namespace axle
