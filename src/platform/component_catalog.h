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
  // A structural check `axle levels check` runs on every loaded scene: it appends one line
  // per problem (e.g. "HUD/start: missing child 0").
  using Rule = void (*)(const World& scene, std::vector<std::string>& problems);
  virtual void addRule(std::string_view name, Rule rule) = 0;

  template <class T>
  void add() {
    add(T::kType, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
};

}  // namespace axle
