// What the layout-rule tests share: a world look-up that fails loudly, and a case that breaks one
// structural need of a scene and names the line `levels check` must report for it.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle::test {

inline SceneObject& at(World& w, std::string_view path) {
  SceneObject* o = w.findPath(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

struct Broken {
  const char* name;
  std::function<void(World&)> breakIt;
  std::string problem;
};

// Failure output names the case rather than dumping its bytes.
inline void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

}  // namespace axle::test
