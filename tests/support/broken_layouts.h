// What the layout-rule tests share: a world look-up that fails loudly, and a case that breaks one
// structural need of a scene and names the line `levels check` must report for it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

using LayoutCheck = std::function<std::vector<std::string>(const World&)>;
// Whether the broken scene must report its line alone or among others (a scene built for
// several rules may trip a neighbouring one too).
enum class Reported { Alone, Among };

// The body of a broken-layout test: `breakIt` breaks the built `world`, and `check` reports
// `problem`.
inline void expectReported(World& world, const std::function<void(World&)>& breakIt,
                           const std::string& problem, const LayoutCheck& check,
                           Reported how = Reported::Alone) {
  if (breakIt) breakIt(world);
  const std::vector<std::string> problems = check(world);
  if (how == Reported::Alone) {
    EXPECT_EQ(problems, std::vector<std::string>{problem});
  } else {
    EXPECT_NE(std::find(problems.begin(), problems.end(), problem), problems.end())
        << ::testing::PrintToString(problems);
  }
}
inline void expectReported(World& world, const Broken& b, const LayoutCheck& check,
                           Reported how = Reported::Alone) {
  expectReported(world, b.breakIt, b.problem, check, how);
}

}  // namespace axle::test
