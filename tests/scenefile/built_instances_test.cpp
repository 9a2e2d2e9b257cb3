// The full check carries a built prefab instance from one scene into the next where the two
// declare the same thing: it must find in the second scene exactly what a check of that scene
// alone finds, and see the values the second scene gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui_button.h"
#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

// Nine objects, so the check keeps it; every reference inside stays inside.
constexpr const char* kBig = R"({"object": {"name": "Big", "components": [
  {"type": "Probe", "fields": {"speed": 1, "target": "~/p1", "gauge": "~/p3#Gauge"}}],
  "children": [
    {"name": "p1", "position": [0, 1, 0]},
    {"name": "p2", "components": [{"type": "Probe"},
      {"type": "UiButton", "fields": {"target": "~/p2#Probe", "operation": "press"}}]},
    {"name": "p3", "components": [{"type": "Gauge", "fields": {"level": 2}}]},
    {"name": "p4"}, {"name": "p5"}, {"name": "p6"}, {"name": "p7"},
    {"name": "p8", "children": [{"name": "deep", "components": [{"type": "Probe", "fields": {"label": "x"}}]}]}]}})";
// Nine objects with a reference out of the instance, to a scene root.
constexpr const char* kReaching = R"({"object": {"name": "Reaching", "components": [
  {"type": "Probe", "fields": {"target": "Anchor/spot"}}],
  "children": [{"name": "r1"}, {"name": "r2"}, {"name": "r3"}, {"name": "r4"}, {"name": "r5"},
               {"name": "r6"}, {"name": "r7"}, {"name": "r8"}]}})";

// Builds a scene with three roots in a fixed order: the anchor at /objects/0, `big` at /objects/1
// and the Reaching instance at /objects/2. Both arguments are raw JSON objects. The default anchor
// has the child "spot" that kReaching refers to as "Anchor/spot", so a case can break that
// reference just by passing another anchor.
std::string scene(const std::string& big,
                  const std::string& anchor = R"({"name": "Anchor", "children": [{"name": "spot"}]})") {
  return R"({"objects": [)" + anchor + ", " + big + R"(, {"prefab": "prefabs/reaching.json"}]})";
}

// SetUp leaves a clean level01 in the folder, with Big included as the prefab gives it. The tests
// then vary level02, so whatever the second scene reports or shows can be told apart from what the
// first one left behind.
class BuiltInstancesTest : public LevelsFolder {
 protected:
  void SetUp() override {
    LevelsFolder::SetUp();
    write("prefabs/big.json", kBig);
    write("prefabs/reaching.json", kReaching);
    write("level01.json", scene(R"({"prefab": "prefabs/big.json"})"));
  }
  // The check of level01 then level02, each scene's world shown to `inspect`.
  std::vector<std::string> checkBoth(const std::string& second,
                                     const SceneLibrary::SceneInspector& inspect = {}) {
    // The list order matters: level01 has to be checked first, or there is no earlier Big instance
    // for level02 to meet.
    write("level02.json", second);
    write("build.json", R"({"scenes": ["level01.json", "level02.json"]})");
    // open() makes a new SceneLibrary, so nothing built during an earlier call is still held when
    // this check starts.
    EXPECT_TRUE(open()) << openError;
    return library->validateAll(inspect);
  }
  // Reads the level02.json that the last checkBoth wrote, so it has to run after it. With no scene
  // before level02 in the list, its result is the reference the other check is held to.
  std::vector<std::string> checkAlone() {
    write("build.json", R"({"scenes": ["level02.json"]})");
    EXPECT_TRUE(open()) << openError;
    return library->validateAll();
  }
};

struct FaultCase {
  const char* what;
  std::string second;
};

TEST_F(BuiltInstancesTest, ASecondSceneFindsWhatItFindsAlone) {
  const FaultCase cases[] = {
      {"a plain value of the wrong type",
       scene(
           R"({"prefab": "prefabs/big.json", "overrides": {"": {"components": {"Probe": {"speed": "fast"}}}}})")},
      {"a reference inside that leads nowhere",
       scene(
           R"({"prefab": "prefabs/big.json", "overrides": {"": {"components": {"Probe": {"target": "~/p9"}}}}})")},
      {"a component reference of the wrong type",
       scene(
           R"({"prefab": "prefabs/big.json", "overrides": {"": {"components": {"Probe": {"gauge": "~/p2#Probe"}}}}})")},
      {"a button operation that is not there", scene(R"({"prefab": "prefabs/big.json",
                 "overrides": {"p2": {"components": {"UiButton": {"operation": "presss"}}}}})")},
      {"a field the component does not have",
       scene(
           R"({"prefab": "prefabs/big.json", "overrides": {"p8/deep": {"components": {"Probe": {"lable": "y"}}}}})")},
      {"a reference out of the instance whose target is renamed",
       scene(R"({"prefab": "prefabs/big.json"})", R"({"name": "Anchor", "children": [{"name": "place"}]})")},
  };
  // Both checks open their own library on the same level02.json; the build list is all that
  // differs between them.
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> both = checkBoth(c.second);
    const std::vector<std::string> alone = checkAlone();
    // Two empty lists would compare equal, so a fault that neither check noticed would pass
    // without this line.
    ASSERT_FALSE(alone.empty());
    // Level01 is clean and adds no lines of its own, so the lists must match in text, order and
    // number.
    EXPECT_EQ(both, alone);
  }
}

TEST_F(BuiltInstancesTest, ASecondSceneSeesItsOwnValuesAndPlace) {
  const std::string second =
      scene(R"({"prefab": "prefabs/big.json", "position": [5, 0, 0], "scale": [2, 2, 2],
      "overrides": {"": {"components": {"Probe": {"speed": 7}}},
                    "p8/deep": {"components": {"Probe": {"label": "y"}}},
                    "p3": {"components": {"Gauge": {"level": 4}}}}})");
  // Each vector gets one entry per scene in build-list order: index 0 is level01, index 1 is
  // level02.
  std::vector<float> speeds, gaugeLevels;
  std::vector<std::string> labels;
  std::vector<Vec3> places;
  // Pointers are compared inside the callback, while the scene's world is at hand; only plain
  // values are kept for the checks after it.
  const auto inspect = [&](int, const World& scene) {
    const SceneObject* big = scene.findPath("Big");
    const auto* probe = big->getComponent<Probe>();
    speeds.push_back(probe->speed);
    labels.push_back(scene.findPath("Big/p8/deep")->getComponent<Probe>()->label);
    gaugeLevels.push_back(scene.findPath("Big/p3")->getComponent<Gauge>()->level);
    places.push_back(probe->target->transform().position());
    // What the instance points to is its own, in this scene.
    EXPECT_EQ(probe->target, scene.findPath("Big/p1"));
    EXPECT_EQ(probe->gauge, scene.findPath("Big/p3")->getComponent<Gauge>());
    EXPECT_EQ(scene.findPath("Reaching")->getComponent<Probe>()->target, scene.findPath("Anchor/spot"));
  };
  EXPECT_EQ(checkBoth(second, inspect), std::vector<std::string>{});
  EXPECT_EQ(speeds, (std::vector<float>{1, 7}));
  EXPECT_EQ(labels, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(gaugeLevels, (std::vector<float>{2, 4}));
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], (Vec3{0, 1, 0}));
  // p1 sits at [0, 1, 0] under a root at [5, 0, 0] scaled by 2, so its world position is 5 + 2*0,
  // 0 + 2*1, 0, which is (5, 2, 0). A transform kept from level01 would still give (0, 1, 0).
  EXPECT_EQ(places[1], (Vec3{5, 2, 0}));
}

// An include's "every" reaches into the kept prefab's objects: each scene sees its own values.
TEST_F(BuiltInstancesTest, AnIncludesFieldsReachIntoTheKeptInstance) {
  write("piece.json", R"({"objects": [{"prefab": "prefabs/big.json"}]})");
  // The levels used, 3 and 5, differ from each other and from the 2 in the prefab, so a value left
  // over from either place shows up in `seen`.
  const auto withLevel = [](int level) {
    return R"({"objects": [{"include": "piece.json", "every": {"Gauge": {"level": )" + std::to_string(level) +
           "}}}]}";
  };
  write("level01.json", withLevel(3));
  std::vector<float> seen;
  const auto inspect = [&](int, const World& scene) {
    seen.push_back(scene.findPath("Big/p3")->getComponent<Gauge>()->level);
  };
  EXPECT_EQ(checkBoth(withLevel(5), inspect), std::vector<std::string>{});
  EXPECT_EQ(seen, (std::vector<float>{3, 5}));
}

}  // namespace
}  // namespace axle::test
