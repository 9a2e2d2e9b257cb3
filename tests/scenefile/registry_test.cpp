// The component registry and the folder check that runs the registered rules.
#include <gtest/gtest.h>

#include "platform/ui_text.h"
#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

// Checks the registry on its own first, then through small level folders written to disk. The
// folder tests register components and rules, write the files, call open() and compare the whole
// list from validateAll(), so a missing, extra or reordered line fails them. Rules are plain
// functions with no state of their own, so what they and the test components observe goes into
// namespace-level variables, which a test resets before relying on them.
TEST(ComponentRegistry, CreatesRegisteredTypesByName) {
  ComponentRegistry registry;
  EXPECT_FALSE(registry.has("UiText"));
  EXPECT_EQ(registry.create("UiText"), nullptr);
  registry.registerBuiltins();
  for (const char* type : {"MeshRenderer", "Camera", "ParticleEffect", "Animator", "UiImage", "UiSlider",
                           "UiButton", "UiText"}) {
    ASSERT_TRUE(registry.has(type)) << type;
    const auto made = registry.create(type);
    ASSERT_NE(made, nullptr) << type;
    EXPECT_EQ(made->typeName(), type);
  }
  EXPECT_FALSE(registry.has("uitext")) << "type names are case-sensitive";
  EXPECT_TRUE(registry.conflicts().empty());
}

TEST(ComponentRegistry, ASecondFactoryForATypeIsAConflictAndTheFirstStays) {
  ComponentRegistry registry;
  registry.registerBuiltins();
  registry.registerBuiltins();  // the same factories again: harmless
  EXPECT_TRUE(registry.conflicts().empty());
  // This factory makes a Probe, so had it replaced the first one, the last check would see another
  // type name than "UiText".
  registry.add("UiText", []() -> std::unique_ptr<Component> { return std::make_unique<Probe>(); });
  EXPECT_EQ(registry.conflicts(), std::vector<std::string>{"component type \"UiText\" is registered twice"});
  EXPECT_EQ(registry.create("UiText")->typeName(), "UiText");
}

// Records what the rules saw; a rule is a plain function.
std::vector<std::string> seenByRule;
bool hooksRan = false;

// Either hook sets the same flag, so one check at the end covers both.
class HookWatch : public Component {
  AXLE_COMPONENT(HookWatch)
 public:
  void loaded() override { hooksRan = true; }
  void creation() override { hooksRan = true; }
};

// Records its run before judging the scene, so seenByRule also shows runs that report nothing. It
// adds at most one problem per scene.
void needsStartButton(const World& scene, std::vector<std::string>& problems) {
  const SceneObject* start = scene.findPath("HUD/start");
  seenByRule.push_back(start ? "start" : "none");
  if (!start) {
    problems.push_back("HUD/start: missing");
  } else if (!start->getComponent<UiText>()) {
    problems.push_back("HUD/start: missing UiText");
  }
}

void alwaysFine(const World&, std::vector<std::string>&) {}

using ValidateAllTest = LevelsFolder;

TEST_F(ValidateAllTest, RunsEveryRuleOnEverySceneWithoutHooksAndNamesTheFile) {
  // These variables outlive a test, so a repeated run in the same process would start with old
  // entries.
  seenByRule.clear();
  hooksRan = false;
  registry.add<HookWatch>();
  registry.addRule("start button", needsStartButton);
  registry.addRule("fine", alwaysFine);
  write("build.json", R"({"scenes": ["level01.json", "level02.json", "level03.json", "level04.json"]})");
  // HookWatch sits in a scene that loads, so a hook called during the check would be noticed.
  const std::string good = R"({"objects": [{"name": "HUD", "components": [{"type": "HookWatch"}],
      "children": [{"name": "start", "components": [{"type": "UiText"}]}]}]})";
  write("level01.json", good);
  write("level02.json", R"({"objects": [{"name": "HUD"}]})");
  // The inactive start has no UiText: the expected "missing UiText", rather than "missing", shows
  // that findPath found it.
  write("level03.json",
        R"({"objects": [{"name": "HUD", "children": [{"name": "start", "active": false}]}]})");
  // The unknown type stops this scene from loading, which is why four scenes leave three entries
  // in seenByRule.
  write("level04.json", R"({"objects": [{"name": "HUD", "components": [{"type": "Nope"}]}]})");
  ASSERT_TRUE(open()) << openError;

  EXPECT_EQ(library->validateAll(),
            (std::vector<std::string>{
                shown("level02.json") + ": HUD/start: missing (rule: start button)",
                shown("level03.json") + ": HUD/start: missing UiText (rule: start button)",
                shown("level04.json") + ": /objects/0/components/0/type: unknown component type "
                                        "\"Nope\""}));
  EXPECT_EQ(seenByRule, (std::vector<std::string>{"start", "none", "start"}))
      << "rules see inactive objects too, and do not run on a scene that failed to load";
  EXPECT_FALSE(hooksRan);

  write("level02.json", good);
  write("level03.json", good);
  write("level04.json", good);
  ASSERT_TRUE(open()) << openError;
  EXPECT_TRUE(library->validateAll().empty());
}

TEST_F(ValidateAllTest, ABrokenPrefabIsReportedOnceAndRegistryConflictsToo) {
  // SetUp() has already registered Probe, so this second factory makes the conflict.
  registry.add("Probe", []() -> std::unique_ptr<Component> { return std::make_unique<Gauge>(); });
  write("build.json", R"({"scenes": ["level01.json", "level02.json"]})");
  // "active" is a string here, and both scenes include the prefab, yet the expected list holds its
  // error once, under the prefab's own file name.
  write("prefabs/car.json", R"({"object": {"name": "car", "active": "yes"}})");
  write("level01.json", R"({"objects": [{"prefab": "prefabs/car.json"}]})");
  write("level02.json", R"({"objects": [{"prefab": "prefabs/car.json", "name": "other"}]})");
  ASSERT_TRUE(open()) << openError;
  EXPECT_EQ(library->validateAll(),
            (std::vector<std::string>{
                "component type \"Probe\" is registered twice",
                shown("prefabs/car.json") + ": /object/active: expected true or false, got \"yes\""}));
}

// Counts the scenes built: one Counted component per scene.
int builtCounted = 0;

// Counts constructor calls, which equal scene builds only while each level holds exactly one
// Counted.
class Counted : public Component {
  AXLE_COMPONENT(Counted)
 public:
  Counted() { ++builtCounted; }
};

void namesEveryRoot(const World& scene, std::vector<std::string>& problems) {
  for (const auto& root : scene.roots()) problems.push_back(root->name());
}

void countsRoots(const World& scene, std::vector<std::string>& problems) {
  problems.push_back(std::to_string(scene.roots().size()) + " roots");
}

TEST_F(ValidateAllTest, ScopedRulesRunOnlyWhereTheirComponentIsAndEachSceneIsBuiltOnce) {
  registry.add<Counted>();
  registry.add<HookWatch>();
  // The first argument limits the rule to scenes holding that component, so only level01 reports
  // its root "a".
  registry.addRule("HookWatch", "watched", namesEveryRoot);
  // One type of the list is enough: level01 has only HookWatch and level02 only UiText, and both
  // report. level03 has neither and stays silent.
  registry.addRule(std::vector<std::string>{"HookWatch", "UiText"}, "labelled or watched", countsRoots);
  write("build.json", R"({"scenes": ["level01.json", "level02.json", "level03.json"]})");
  write("level01.json",
        R"({"objects": [{"name": "a", "components": [{"type": "Counted"}, {"type": "HookWatch"}]}]})");
  write("level02.json",
        R"({"objects": [{"name": "b", "components": [{"type": "Counted"}, {"type": "UiText"}]}]})");
  write("level03.json", R"({"objects": [{"name": "c", "components": [{"type": "Counted"}]}]})");
  ASSERT_TRUE(open()) << openError;
  // Reset after open() so that the count covers validateAll() alone.
  builtCounted = 0;
  EXPECT_EQ(library->validateAll(),
            (std::vector<std::string>{shown("level01.json") + ": a (rule: watched)",
                                      shown("level01.json") + ": 1 roots (rule: labelled or watched)",
                                      shown("level02.json") + ": 1 roots (rule: labelled or watched)"}));
  // level01 runs two rules but adds one to the count; a build per rule would exceed 3.
  EXPECT_EQ(builtCounted, 3);
}

}  // namespace
}  // namespace axle::test
