// Where game modules register the component types scene files may name. The engine's
// registry implements it; each game folder has one register function.
#pragma once

#include <memory>
#include <string_view>

#include "platform/component.h"

namespace axle {

class ComponentCatalog {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  virtual ~ComponentCatalog() = default;
  virtual void add(std::string_view type, Factory make) = 0;

  template <class T>
  void add() {
    add(T::kType, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
  }
};

}  // namespace axle
