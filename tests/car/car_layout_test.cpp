// What `axle levels check` says about the car: the real first level passes, and each broken
// piece the car relies on is named in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/all_components.h"
#include "car/car_layout_rules.h"
#include "car/slide.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/world.h"
#include "support/broken_layouts.h"

namespace axle::test {
namespace {

slide& carOf(World& w, int variant) {
  return *at(w, "MainCar/car" + std::to_string(variant)).getComponent<slide>();
}

// Builds the first level afresh for each test, so a case can damage its world without affecting
// the next one.
class CarLayoutTest : public ::testing::TestWithParam<Broken> {
 protected:
  // The comma expression registers the components before the registry is handed to the library.
  // This relies on registry being declared above library, since members are constructed in
  // declaration order. Failures throw because gtest's ASSERT macros cannot be used in a
  // constructor.
  CarLayoutTest() : library((registerAllComponents(registry), registry)) {
    std::string error;
    if (!library.open(std::filesystem::path(AXLE_SOURCE_DIR) / "levels", error))
      throw std::runtime_error(error);
    if (!library.build(0, world, error)) throw std::runtime_error(error);
  }
  std::vector<std::string> check() {
    std::vector<std::string> problems;
    checkCarLayout(world, problems);
    return problems;
  }
  ComponentRegistry registry;
  SceneLibrary library;
  World world;
};

// The baseline for the cases below: with no edit the list is empty, so a reported line there comes
// from the edit. As a TEST_F it has no parameter and must not call GetParam().
TEST_F(CarLayoutTest, TheFirstLevelPasses) { EXPECT_EQ(check(), std::vector<std::string>{}); }

TEST_P(CarLayoutTest, NamesTheBrokenPiece) {
  // The lambda ignores its argument because check() reads the fixture's world, the same one passed
  // first.
  expectReported(world, GetParam(), [this](const World&) { return check(); });
}

// Each entry holds a case name, the edit that breaks the level and the line expected for it.
const Broken kBroken[] = {
    {"WinbaseAtZero",
     [](World& w) {
       at(w, "track/winbase").transform().setPosition({0, 0, 0});
     },
     "track/winbase: \"winbase\" must lie ahead of the car (a greater world z)"},
    {"WinbaseBehindAtNegativeZ",
     [](World& w) {
       // With the car at -30 and winbase at -10, winbase is still 20 ahead, so the "ahead" rule
       // holds and the sign of z alone is at fault.
       at(w, "MainCar").transform().setPosition({0, 0, -30});
       at(w, "track/winbase").transform().setPosition({0, 0, -10});
     },
     "track/winbase: \"winbase\" must lie at a positive world z"},
    {"NoWinbase", [](World& w) { at(w, "track/winbase").setActive(false); },
     "no active object named \"winbase\" (the car looks it up)"},
    {"NoSlider", [](World& w) { at(w, "HUD/racebars/slider").setName("bar"); },
     "no active object named \"slider\" (the car looks it up)"},
    {"PopupWithoutScale",
     [](World& w) { at(w, "HUD/popreward1").getComponent<Animator>()->states.front().name = "pulse"; },
     "HUD/popreward1: its Animator needs a state \"scale\""},
    {"TriggerCollider",
     [](World& w) { at(w, "MainCar/car3/collider").getComponent<BoxCollider>()->setTrigger(true); },
     "MainCar/car3/collider: the car's collider must be solid, not a trigger"},
    {"ColliderUntagged", [](World& w) { at(w, "MainCar/car2/collider").setTag("Untagged"); },
     "MainCar/car2/collider: must be tagged \"Player\""},
    {"ChildrenOutOfOrder", [](World& w) { at(w, "MainCar/car5/rw").setName("wheel"); },
     "MainCar/car5: child 1 must be \"rw\""},
    {"UnsetEffect", [](World& w) { carOf(w, 7).expl = nullptr; },
     "MainCar/car7: slide field \"expl\" is not set"},
    {"KinematicBody", [](World& w) { at(w, "MainCar/car0").getComponent<RigidBody>()->isKinematic = true; },
     "MainCar/car0: the car's RigidBody must be dynamic"},
};

// The case names become gtest names, so they must be unique and use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CarLayoutTest, ::testing::ValuesIn(kBroken),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace axle::test
