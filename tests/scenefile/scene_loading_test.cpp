// What a scene file becomes: objects, transforms, typed fields, references, prefabs with
// overrides and button bindings.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/animator.h"
#include "platform/mesh_renderer.h"
#include "platform/ui_button.h"
#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

using SceneLoadingTest = LevelsFolder;

// One component takes a value of every kind a field can hold here, so a failure points at the
// parsing of one kind rather than at references or prefabs. The comparisons are exact because each
// number passes through unchanged apart from the conversion to float.
TEST_F(SceneLoadingTest, FieldsOfEveryKindAreSet) {
  writeScene(R"({"objects": [{"name": "a", "components": [{"type": "Probe", "fields": {
      "flag": true, "count": -7, "speed": 2, "label": "hi", "size": [1.5, 2], "offset": [1, 2, 3],
      "tint": [0.5, 0.25, 0], "material": {"name": "red", "color": [1, 0, 0, 0.5]},
      "weights": [0.1, 2], "points": [[1, 2, 3], [4, 5, 6]], "skins": [{"name": "a"}, {"color": [0, 1, 0]}]}}]}]})");
  load();
  const auto* p = world.roots()[0]->getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -7);
  EXPECT_EQ(p->speed, 2.0f) << "an int is accepted for a float";
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->size, (Vec2{1.5f, 2}));
  EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(p->tint, (Color{0.5f, 0.25f, 0, 1})) << "three channels mean alpha 1";
  // Four channels give the alpha explicitly, 0.5 here, whereas the three channels of the tint
  // above leave it at 1.
  EXPECT_EQ(p->material, (Material{"red", {1, 0, 0, 0.5f}}));
  EXPECT_EQ(p->weights, (std::vector<float>{0.1f, 2}));
  EXPECT_EQ(p->points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
  // A material may be given in part. The first entry has a name and keeps the default color; the
  // second has a color and keeps the name "default", with its three channels again read as alpha
  // 1.
  EXPECT_EQ(p->skins, (std::vector<Material>{{"a", {}}, {"default", {0, 1, 0, 1}}}));
}

TEST_F(SceneLoadingTest, ObjectDefaultsInactiveFlagsAndChildOrderFollowTheFile) {
  // The children are named c, a, b, so a loader that sorted them or kept them in a map by name
  // would fail the order checks below.
  writeScene(R"({"objects": [
      {"name": "root", "children": [
          {"name": "c", "active": false, "tag": "enemy"}, {"name": "a"}, {"name": "b", "active": false,
           "children": [{"name": "deep"}]}]},
      {"name": "second", "active": false}]})");
  load();
  ASSERT_EQ(world.roots().size(), 2u);
  const SceneObject& root = *world.roots()[0];
  EXPECT_EQ(root.tag(), "Untagged");
  EXPECT_TRUE(root.activeSelf());
  EXPECT_EQ(root.transform().localScale(), Vec3::one());
  ASSERT_EQ(root.childCount(), 3u);
  EXPECT_EQ(root.child(0)->name(), "c");
  EXPECT_EQ(root.child(1)->name(), "a");
  EXPECT_EQ(root.child(2)->name(), "b");
  EXPECT_EQ(root.child(0)->tag(), "enemy");
  EXPECT_FALSE(root.child(0)->activeSelf());
  EXPECT_TRUE(root.child(1)->activeSelf());
  EXPECT_FALSE(root.child(2)->activeSelf());
  EXPECT_TRUE(root.child(2)->child(0)->activeSelf()) << "a child keeps its own flag";
  // "deep" has its own flag on, but its parent "b" is off. activeSelf() reads just the object's
  // flag, while activeInHierarchy() also depends on the ancestors.
  EXPECT_FALSE(root.child(2)->child(0)->activeInHierarchy());
  EXPECT_FALSE(world.roots()[1]->activeSelf());
  // The lookup by name reaches below the roots: "a" is a child of "root".
  EXPECT_EQ(world.find("a"), root.child(1));
  EXPECT_EQ(world.find("c"), nullptr) << "inactive objects are not found by name";
}

TEST_F(SceneLoadingTest, EulerRotationsReadBackAsWritten) {
  // Different angles can describe the same rotation, so a round trip only works for a suitable
  // choice. X is the middle turn of the order, and its values all lie within 90 degrees of zero
  // (350 counts as -10) and short of 90 itself, where Y and Z can no longer be told apart. The 300
  // and 350 also require angles read back as positive values, not as -60 and -10.
  const Vec3 angles[] = {{0, 90, 0}, {10, 20, 30}, {45, 0, 300}, {0, 0, 180}, {350, 120, 5}};
  std::string objects;
  // The objects are joined into one JSON list. The comma goes before each entry except the first,
  // which is recognized by the string still being empty.
  for (const Vec3& a : angles)
    objects += std::string(objects.empty() ? "" : ",") +
               R"({"name": "o", "position": [1, 2, 3], "scale": [2, 2, 2],
        "rotation": [)" +
               std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z) + "]}";
  writeScene(R"({"objects": [)" + objects + "]}");
  load();
  ASSERT_EQ(world.roots().size(), std::size(angles));
  for (std::size_t i = 0; i < std::size(angles); ++i) {
    const Transform& t = world.roots()[i]->transform();
    const Vec3 back = t.localEulerAngles();
    // The angles go through a rotation and back, which costs some precision, hence a tolerance.
    // Position and scale below are stored as given and compare exactly.
    EXPECT_NEAR(back.x, angles[i].x, 1e-3f) << i;
    EXPECT_NEAR(back.y, angles[i].y, 1e-3f) << i;
    EXPECT_NEAR(back.z, angles[i].z, 1e-3f) << i;
    EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(t.localScale(), (Vec3{2, 2, 2}));
  }
  // Applied Z, then X, then Y: forward after (90, 90, 0) points down, not sideways.
  writeScene(R"({"objects": [{"name": "o", "rotation": [90, 90, 0]}]})");
  // The first world already holds the five objects above. A separate one makes roots()[0] the
  // object of the new scene.
  World other;
  // The scene file was rewritten after load(), so the folder has to be opened again before build()
  // can see the new text.
  ASSERT_TRUE(open());
  std::string error;
  ASSERT_TRUE(library->build(0, other, error)) << error;
  const Vec3 f = other.roots()[0]->transform().forward();
  // With X before Y, the X turn tips forward straight down and the Y turn about the vertical
  // leaves it there, giving y = -1. With Y first, forward would swing sideways onto the X axis,
  // the X turn would leave it there, and y would be 0.
  EXPECT_NEAR(f.y, -1.0f, 1e-5f);
}

TEST_F(SceneLoadingTest, ReferencesResolveByPathIncludingListsAndTypedComponents) {
  // The car comes first but refers to "dials" and "cam", which come later in the file, and to its
  // own children. References can therefore only be resolved once the objects they name exist.
  writeScene(R"({"objects": [
      {"name": "car", "components": [{"type": "Probe", "fields": {
          "target": "car/wheels/left", "targets": ["car/wheels/right", "car", "car/wheels/left"],
          "gauge": "dials", "gauges": ["dials#FancyGauge", "dials"], "camera": "cam"}}],
       "children": [{"name": "wheels", "children": [{"name": "left"}, {"name": "right", "active": false}]}]},
      {"name": "dials", "components": [{"type": "Gauge"}, {"type": "FancyGauge"}]},
      {"name": "cam", "components": [{"type": "MeshRenderer"}, {"type": "Camera"}]}]})");
  load();
  const SceneObject& car = *world.roots()[0];
  const SceneObject& dials = *world.roots()[1];
  const auto* p = car.getComponent<Probe>();
  EXPECT_EQ(p->target, car.findChild("wheels/left"));
  // The paths are listed as right, car, left, which is neither the file's order nor its reverse,
  // so a list filled in the order objects are found would not match. The second entry is the
  // object that holds the component itself.
  EXPECT_EQ(p->targets, (std::vector<SceneObject*>{car.findChild("wheels/right"), world.roots()[0].get(),
                                                   car.findChild("wheels/left")}))
      << "list order kept; inactive objects can be referenced";
  EXPECT_EQ(p->gauge, dials.components()[0].get()) << "first component of the field's type";
  ASSERT_EQ(p->gauges.size(), 2u);
  EXPECT_EQ(p->gauges[0], dials.components()[1].get()) << "#Type picks that type";
  // The same object without "#Type" gives component 0, the plain Gauge, even though the entry
  // before it picked the FancyGauge at index 1.
  EXPECT_EQ(p->gauges[1], dials.components()[0].get());
  EXPECT_EQ(p->camera, world.roots()[2]->getComponent<Camera>()) << "skips components of other types";
}

TEST_F(SceneLoadingTest, NullClearsAReferenceAndAnEmptyListStaysEmpty) {
  // null stands where a path would, for an object reference as well as for a component reference,
  // and must load without an error.
  writeScene(R"({"objects": [{"name": "a", "components": [{"type": "Probe", "fields": {
      "target": null, "gauge": null, "targets": [], "gauges": []}}]}]})");
  load();
  const auto* p = world.roots()[0]->getComponent<Probe>();
  EXPECT_EQ(p->target, nullptr);
  EXPECT_EQ(p->gauge, nullptr);
  EXPECT_TRUE(p->targets.empty());
}

// Adds two prefab files to the levels folder, one nested in the other. Each test then writes its
// own scene on top of them and loads it. Many expected values below come from these two files, so
// a change here reaches most of the tests.
class PrefabTest : public LevelsFolder {
 protected:
  // GoogleTest calls only the most derived SetUp(), so the base version has to be called by hand,
  // and before the first write().
  void SetUp() override {
    LevelsFolder::SetUp();
    // A wheel refers to its own hub; the car holds two wheels and refers into them.
    write("prefabs/wheel.json", R"({"object": {"name": "wheel", "components": [
        {"type": "Probe", "fields": {"target": "~/hub", "speed": 1, "label": "wheel"}}],
        "children": [{"name": "hub", "components": [{"type": "Gauge", "fields": {"level": 1}}]}]}})");
    // The key "" in "overrides" means the root of the nested prefab, and other keys are paths
    // below it. The right wheel's hub is renamed to "axle" here, so the car's own list reaches it
    // as "~/right/axle", by its new name.
    write("prefabs/car.json", R"({"object": {"name": "car", "tag": "Player", "components": [
        {"type": "Probe", "fields": {"targets": ["~/left", "~/right/axle", "~"], "gauge": "~/left/hub",
                                     "target": "~/body"}},
        {"type": "MeshRenderer", "fields": {"material": {"name": "grey"}}}],
        "children": [
          {"prefab": "prefabs/wheel.json", "name": "left", "position": [-1, 0, 0]},
          {"prefab": "prefabs/wheel.json", "name": "right", "position": [1, 0, 0],
           "overrides": {"": {"components": {"Probe": {"speed": 2, "gauges": ["~/left/hub"]}}},
                         "hub": {"name": "axle"}}},
          {"name": "body", "components": [{"type": "MeshRenderer"}]}]}})");
  }
};

TEST_F(PrefabTest, NestedInstancesResolveTildeToTheirOwnRootAndTakeOverrides) {
  // The first car carries overrides at three depths and the second has none, so the second shows
  // whether a change leaked into the prefab. An override is keyed by the prefab's name, "body",
  // even when that same entry renames the object to "hull".
  writeScene(R"({"objects": [
      {"prefab": "prefabs/car.json", "name": "MainCar", "position": [0, 0, 5], "overrides": {
          "body": {"name": "hull", "active": false,
                   "components": {"MeshRenderer": {"material": {"name": "blue", "color": [0, 0, 1]}}}},
          "": {"tag": "enemy", "components": {"Probe": {"speed": 25, "label": "main"}, "MeshRenderer": {"enabled": false}}},
          "left": {"components": {"Probe": {"label": "front", "target": "MainCar/hull"}}}},
       "children": [{"name": "extra"}]},
      {"prefab": "prefabs/car.json"}]})");
  load();
  ASSERT_EQ(world.roots().size(), 2u);
  const SceneObject& main = *world.roots()[0];
  const SceneObject& plain = *world.roots()[1];

  EXPECT_EQ(main.name(), "MainCar");
  EXPECT_EQ(main.tag(), "enemy");
  EXPECT_EQ(main.transform().localPosition(), (Vec3{0, 0, 5}));
  // Three children come from the prefab and one from the scene, which makes four.
  ASSERT_EQ(main.childCount(), 4u);
  EXPECT_EQ(main.child(3)->name(), "extra") << "instance children come after the prefab's";
  EXPECT_EQ(plain.name(), "car") << "the prefab's own values where nothing overrides them";
  EXPECT_EQ(plain.tag(), "Player");
  EXPECT_EQ(plain.childCount(), 3u);

  const auto* mainProbe = main.getComponent<Probe>();
  EXPECT_EQ(mainProbe->speed, 25.0f);
  EXPECT_EQ(mainProbe->label, "main");
  EXPECT_EQ(mainProbe->target, main.findChild("hull"))
      << "the prefab's \"~/body\" still names the object the scene renamed";
  EXPECT_EQ(mainProbe->targets,
            (std::vector<SceneObject*>{main.findChild("left"), main.findChild("right/axle"),
                                       world.roots()[0].get()}))
      << "\"~\" alone is the instance root";
  EXPECT_EQ(mainProbe->gauge, main.findChild("left/hub")->getComponent<Gauge>());
  EXPECT_FALSE(main.getComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(plain.getComponent<MeshRenderer>()->enabled());

  const SceneObject* body = main.findChild("hull");
  EXPECT_FALSE(body->activeSelf());
  // The override names its color with three channels, so alpha comes out as 1.
  EXPECT_EQ(body->getComponent<MeshRenderer>()->material, (Material{"blue", {0, 0, 1, 1}}));
  EXPECT_TRUE(plain.findChild("body")->activeSelf());
  // The prefab gives its body no material, so the default name here shows that the first car's
  // blue material stayed with that car.
  EXPECT_EQ(plain.findChild("body")->getComponent<MeshRenderer>()->material.name, "default");

  // Each wheel's "~/hub" names its own hub, in both cars.
  for (const SceneObject* car : {&main, &plain}) {
    const SceneObject* left = car->findChild("left");
    const SceneObject* right = car->findChild("right");
    // The wheel's file says "~/hub", yet the reference holds after the car renamed that object to
    // "axle".
    EXPECT_EQ(right->getComponent<Probe>()->target, right->findChild("axle"));
    EXPECT_EQ(right->getComponent<Probe>()->speed, 2.0f);
    EXPECT_EQ(right->getComponent<Probe>()->gauges,
              std::vector<Gauge*>{left->findChild("hub")->getComponent<Gauge>()})
        << "\"~\" in the car's override of a wheel starts at the car";
    // In the first car the scene overrides the left wheel's label and target. Its speed is still
    // 1, because an override replaces the fields it names and not the whole component.
    EXPECT_EQ(left->getComponent<Probe>()->speed, 1.0f);
    EXPECT_EQ(left->transform().localPosition(), (Vec3{-1, 0, 0}));
    EXPECT_EQ(plain.getComponent<Probe>()->targets[1], plain.findChild("right/axle"));
  }
  const auto* leftProbe = main.findChild("left")->getComponent<Probe>();
  EXPECT_EQ(leftProbe->label, "front");
  EXPECT_EQ(leftProbe->target, body) << "a scene override's path is from the scene root, by final names";
  // In the second car the left wheel keeps the target from its own file, its hub.
  EXPECT_EQ(plain.findChild("left")->getComponent<Probe>()->target, plain.findChild("left/hub"));
}

// A lone build keeps a prefab's expansion at its second include and copies it from the third
// on: every instance must still refer into its own objects.
TEST_F(PrefabTest, EachOfManyInstancesRefersIntoItself) {
  // Four instances cover each way an expansion is made: a is the first include, b the second,
  // whose expansion is kept, and c and d are copies of it.
  writeScene(
      R"({"objects": [{"prefab": "prefabs/car.json", "name": "a"}, {"prefab": "prefabs/car.json", "name": "b"},
      {"prefab": "prefabs/car.json", "name": "c"}, {"prefab": "prefabs/car.json", "name": "d"}]})");
  load();
  ASSERT_EQ(world.roots().size(), 4u);
  for (const auto& car : world.roots()) {
    SCOPED_TRACE(car->name());
    const auto* probe = car->getComponent<Probe>();
    // These are pointer comparisons. A copy whose references still led to the objects it was
    // copied from would have the right names but fail here.
    EXPECT_EQ(probe->targets,
              (std::vector<SceneObject*>{car->findChild("left"), car->findChild("right/axle"), car.get()}));
    EXPECT_EQ(probe->gauge, car->findChild("left/hub")->getComponent<Gauge>());
    EXPECT_EQ(probe->target, car->findChild("body"));
    for (const char* wheel : {"left", "right"}) {
      const SceneObject* w = car->findChild(wheel);
      // The hub is taken by index because its name differs: "hub" in the left wheel, "axle" in the
      // right one.
      EXPECT_EQ(w->getComponent<Probe>()->target, w->child(0)) << wheel;
    }
  }
}

// What every level shares comes in one include: its roots take the include's place, and "every"
// sets a field once on each component of a type it brought, overrides of nested prefabs included.
TEST_F(PrefabTest, AnIncludeGivesItsRootsInPlaceAndEverySetsEachComponentOfAType) {
  write("prefabs/base.json",
        R"({"objects": [{"name": "ads"}, {"prefab": "prefabs/car.json", "name": "MainCar"},
      {"name": "lamp", "components": [{"type": "Probe", "fields": {"speed": 3}}]}]})");
  // Before "every" applies, the wheels have speeds 1 and 2 and the lamp has 3. Afterwards each
  // must be 7, while the root "last" keeps its 1.
  writeScene(R"({"objects": [{"name": "first"},
      {"include": "prefabs/base.json", "every": {"Probe": {"speed": 7, "label": "all"}, "MeshRenderer": {"enabled": false}}},
      {"name": "last", "components": [{"type": "Probe", "fields": {"speed": 1}}]}]})");
  load();
  std::vector<std::string> roots;
  for (const auto& r : world.roots()) roots.push_back(r->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"first", "ads", "MainCar", "lamp", "last"}));
  // The include puts its three roots after "first", so the car is at index 2, the lamp at 3 and
  // "last" at 4.
  const SceneObject& car = *world.roots()[2];
  const SceneObject* const brought[] = {&car, car.findChild("left"), car.findChild("right"),
                                        world.roots()[3].get()};
  for (const SceneObject* o : brought) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(o->getComponent<Probe>()->speed, 7.0f) << "the car's own override of its right wheel too";
    EXPECT_EQ(o->getComponent<Probe>()->label, "all");
  }
  EXPECT_EQ(car.findChild("right")->getComponent<Probe>()->target, car.findChild("right/axle"))
      << "what \"every\" leaves alone stays as the prefabs set it";
  EXPECT_FALSE(car.getComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(world.roots()[4]->getComponent<Probe>()->speed, 1.0f) << "a root after the include is not in it";
}

TEST_F(PrefabTest, EveryBuildMakesFreshObjects) {
  writeScene(R"({"objects": [{"prefab": "prefabs/car.json"}]})");
  load();
  // The same library builds scene 0 a second time, into a world of its own.
  World second;
  std::string error;
  ASSERT_TRUE(library->build(0, second, error)) << error;
  SceneObject& first = *world.roots()[0];
  ASSERT_NE(&first, second.roots()[0].get());
  // Both builds exist before the first one is changed, so anything shared between them would show
  // up in the second.
  first.getComponent<Probe>()->speed = 99;
  first.findChild("left")->setName("moved");
  // The car prefab sets no speed, so an untouched build has the default 0; shared state would give
  // 99.
  EXPECT_EQ(second.roots()[0]->getComponent<Probe>()->speed, 0.0f);
  EXPECT_EQ(second.roots()[0]->getComponent<Probe>()->targets[0], second.roots()[0]->findChild("left"))
      << "references point into their own build";
}

TEST_F(SceneLoadingTest, AButtonIsBoundToItsTargetsOperation) {
  // One button names only the object and the other adds "#Probe". Both must reach the same
  // component, which the counts below confirm. The buttons also come before their target in the
  // file.
  writeScene(R"({"objects": [
      {"name": "HUD", "children": [
          {"name": "start", "components": [{"type": "UiButton", "fields": {"target": "logic", "operation": "press"}}]},
          {"name": "again", "components": [{"type": "UiButton", "fields": {"target": "logic#Probe", "operation": "reset"}}]},
          {"name": "label", "components": [{"type": "UiButton"}]}]},
      {"name": "logic", "components": [{"type": "Probe"}]}]})");
  load();
  SceneObject& hud = *world.roots()[0];
  auto* probe = world.roots()[1]->getComponent<Probe>();
  auto* start = hud.findChild("start")->getComponent<UiButton>();
  auto* again = hud.findChild("again")->getComponent<UiButton>();
  EXPECT_EQ(start->target, probe);
  EXPECT_TRUE(start->press());
  EXPECT_TRUE(start->press());
  EXPECT_TRUE(again->press());
  // Two presses of "start" and one of "again" must be counted apart, as 2 and 1, so each button
  // runs its own operation.
  EXPECT_EQ(probe->presses, 2);
  EXPECT_EQ(probe->resets, 1);
  EXPECT_FALSE(hud.findChild("label")->getComponent<UiButton>()->bound()) << "a button without a binding";
  // The button is switched off last, since the presses above need it active. The count then has to
  // stay at 2.
  start->object().setActive(false);
  EXPECT_FALSE(start->press()) << "an inactive button does nothing";
  EXPECT_EQ(probe->presses, 2);
}

TEST_F(SceneLoadingTest, AnimatorStatesAreRead) {
  // The second state leaves out "loop", "tracks" and "transitions", so a state can be given with
  // just the parts it needs.
  writeScene(
      R"({"objects": [{"name": "chest", "children": [{"name": "lid"}], "components": [{"type": "Animator",
      "fields": {"defaultState": "idle", "states": [
        {"name": "idle", "length": 1.0, "loop": true, "next": "",
         "tracks": [{"target": "lid", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}],
         "transitions": [{"trigger": "open", "to": "opening"}]},
        {"name": "opening", "length": 0.5, "next": "idle"}]}}]}]})");
  load();
  const auto* a = world.roots()[0]->getComponent<Animator>();
  ASSERT_EQ(a->states.size(), 2u);
  EXPECT_EQ(a->defaultState, "idle");
  const AnimState& idle = a->states[0];
  EXPECT_TRUE(idle.loop);
  ASSERT_EQ(idle.tracks.size(), 1u);
  EXPECT_EQ(idle.tracks[0].target, "lid");
  EXPECT_EQ(idle.tracks[0].property, "rotation");
  ASSERT_EQ(idle.tracks[0].keys.size(), 2u);
  // A key is written as time, x, y, z: [1, 90, 0, 0] is the value (90, 0, 0) at time 1.
  EXPECT_EQ(idle.tracks[0].keys[1].time, 1.0f);
  EXPECT_EQ(idle.tracks[0].keys[1].value, (Vec3{90, 0, 0}));
  ASSERT_EQ(idle.transitions.size(), 1u);
  EXPECT_EQ(idle.transitions[0].to, "opening");
  EXPECT_EQ(a->states[1].length, 0.5f);
  EXPECT_EQ(a->states[1].next, "idle");
}

TEST_F(SceneLoadingTest, TheEngineRunsALibraryScene) {
  writeScene(R"({"objects": [{"name": "a", "children": [{"name": "asleep", "active": false,
      "components": [{"type": "Animator", "fields": {"defaultState": "idle", "states": [{"name": "idle"}]}}]}]}]})");
  // Only open() is called, not load(), because here the engine builds the scene itself, into its
  // own world.
  ASSERT_TRUE(open()) << openError;
  Engine engine;
  // The engine gets a plain pointer and the fixture keeps ownership. The engine is a local of the
  // test, so it is destroyed before the library.
  engine.setSceneProvider(library.get());
  engine.start(0);
  engine.runFrame();
  // Checked before the world is used, so a failed load reports its message instead of a missing
  // object.
  ASSERT_EQ(engine.loadError(), "");
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  SceneObject* asleep = engine.world().findPath("a/asleep");
  ASSERT_NE(asleep, nullptr);
  EXPECT_EQ(asleep->getComponent<Animator>()->currentState(), "")
      << "no hooks on an object inactive in the file";
  // No frame runs between this call and the next check, so activation itself has to start the
  // default state.
  asleep->setActive(true);
  EXPECT_EQ(asleep->getComponent<Animator>()->currentState(), "idle");
}

}  // namespace
}  // namespace axle::test
