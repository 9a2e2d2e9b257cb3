// What the 3D pass gathers from a scene: which renderers, in which batch, with which matrix.
#include "render/scene_batches.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/engine.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "render/particle_burst.h"
#include "render/theme.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

MeshRenderer& addMesh(SceneObject& o, const char* shape, Color color = {1, 0, 0, 1},
                      Vec3 size = Vec3::one()) {
  auto& r = o.addComponent<MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.material.color = color;
  return r;
}

Vec3 worldOf(const MeshInstance& m, Vec3 local) {
  const glm::vec4 p = m.model * glm::vec4(local.x, local.y, local.z, 1);
  return {p.x, p.y, p.z};
}

class SceneBatchesTest : public ::testing::Test {
 protected:
  void run(test::CodeScenes::Builder build) {
    scenes.add(std::move(build));
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
    batches.gather(engine.world(), engine.time());
  }
  test::CodeScenes scenes;
  Engine engine;
  SceneBatches batches;
};

TEST_F(SceneBatchesTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
  run([](World& w) {
    addMesh(w.createObject("shown"), "box");
    addMesh(w.createObject("disabled"), "box").setEnabled(false);
    auto& hidden = w.createObject("hidden");
    addMesh(hidden.addChild("child"), "box");
    hidden.setActive(false);
    addMesh(w.createObject("invisible"), "box", {1, 1, 1, 0});
  });
  ASSERT_EQ(batches.batch(Primitive::Box, false, false).size(), 1u);
  EXPECT_EQ(batches.instanceCount(), 1u);
}

// Every enabled camera on an active object is drawn, in scene order: a second one over the main view.
TEST_F(SceneBatchesTest, EnabledCamerasOnActiveObjectsAreListedInSceneOrder) {
  const Camera* main = nullptr;
  const Camera* offer = nullptr;
  run([&](World& w) {
    main = &w.createObject("main").addComponent<Camera>();
    w.createObject("off").addComponent<Camera>().setEnabled(false);
    auto& hidden = w.createObject("hidden");
    hidden.addChild("lens").addComponent<Camera>();
    hidden.setActive(false);
    offer = &w.createObject("offer").addChild("lens").addComponent<Camera>();
  });
  EXPECT_EQ(batches.cameras(), (std::vector<const Camera*>{main, offer}));
}

TEST_F(SceneBatchesTest, ModelMatrixComposesTheParentChainAndTheRendererSize) {
  run([](World& w) {
    auto& parent = w.createObject("parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = parent.addChild("child");
    child.transform().setLocalPosition({0, 0, 1});
    addMesh(child, "box", {0, 1, 0, 1}, {1, 3, 1});
  });
  const auto& list = batches.batch(Primitive::Box, false, false);
  ASSERT_EQ(list.size(), 1u);
  // The child sits 1 forward of a parent turned to +X and scaled 2: at (12, 0, 0).
  const Vec3 centre = worldOf(list[0], {});
  EXPECT_NEAR(centre.x, 12, 1e-4f);
  EXPECT_NEAR(centre.z, 0, 1e-4f);
  // The box's top (local y 0.5 of the unit mesh) is 3 * 2 / 2 above it.
  EXPECT_NEAR(worldOf(list[0], {0, 0.5f, 0}).y, 3, 1e-4f);
  EXPECT_FLOAT_EQ(list[0].color.g, 1);

  // It follows the object when the game moves it.
  engine.world().findPath("parent")->transform().setLocalPosition({0, 5, 0});
  batches.gather(engine.world(), engine.time());
  EXPECT_NEAR(worldOf(batches.batch(Primitive::Box, false, false)[0], {}).y, 5, 1e-4f);
}

TEST_F(SceneBatchesTest, SeeThroughAndMirroredShapesGoToTheirOwnBatches) {
  run([](World& w) {
    addMesh(w.createObject("glass"), "sphere", {1, 1, 1, 0.5f});
    auto& mirror = w.createObject("mirror");
    mirror.transform().setLocalScale({-1, 1, 1});
    addMesh(mirror, "cylinder");
    addMesh(w.createObject("pill"), "capsule", {1, 1, 1, 1}, {1, 3, 1});
  });
  EXPECT_EQ(batches.batch(Primitive::Sphere, false, true).size(), 1u);
  EXPECT_EQ(batches.batch(Primitive::Cylinder, true, false).size(), 1u);
  // The capsule is a cylinder and two spheres.
  EXPECT_EQ(batches.batch(Primitive::Cylinder, false, false).size(), 1u);
  EXPECT_EQ(batches.batch(Primitive::Sphere, false, false).size(), 2u);
  EXPECT_EQ(batches.instanceCount(), 5u);
}

TEST_F(SceneBatchesTest, SparksShowWhileTheEffectPlaysAtTheEffectsPlace) {
  ParticleEffect* effect = nullptr;
  run([&](World& w) {
    auto& o = w.createObject("fx");
    o.transform().setLocalPosition({0, 0, 20});
    effect = &o.addComponent<ParticleEffect>();
    effect->duration = 0.5f;
    effect->rate = 40;
    effect->color = {1, 1, 0, 1};
  });
  EXPECT_TRUE(batches.sparks().empty());

  effect->play();
  engine.runFor(0.2f);
  batches.gather(engine.world(), engine.time());
  ASSERT_FALSE(batches.sparks().empty());
  EXPECT_LE(batches.sparks().size(), static_cast<std::size_t>(kMaxSparks));
  for (const SparkInstance& s : batches.sparks()) {
    EXPECT_NEAR(s.centre.z, 20, 2.0f);
    EXPECT_GT(s.size, 0);
    EXPECT_FLOAT_EQ(s.color.r, 1);
  }

  engine.runFor(0.5f);  // the burst is over
  batches.gather(engine.world(), engine.time());
  EXPECT_TRUE(batches.sparks().empty());
}

// The scene's names pick the look: a wheel is a tyre, a gem a cut gem, a chick's body round
// with its tail, a tyre's separate rim is left to the tyre's own hub.
TEST_F(SceneBatchesTest, MaterialNamesPickTheShapesThatAreDrawn) {
  run([](World& w) {
    addMesh(w.createObject("wheel"), "cylinder").material.name = "wheel_default";
    addMesh(w.createObject("rim"), "cylinder").material.name = "tire_rim";
    addMesh(w.createObject("gem"), "box").material.name = "bonus_gem";
    addMesh(w.createObject("chick"), "box").material.name = "body_yellowch";
    addMesh(w.createObject("crate"), "box").material.name = "barrel";
  });
  EXPECT_EQ(batches.batch(Primitive::Tyre, false, false).size(), 1u);
  EXPECT_TRUE(batches.batch(Primitive::Cylinder, false, false).empty());
  EXPECT_EQ(batches.batch(Primitive::Gem, false, false).size(), 1u);
  EXPECT_EQ(batches.batch(Primitive::Sphere, false, false).size(), 2u);  // the chick and its tail
  ASSERT_EQ(batches.batch(Primitive::Box, false, false).size(), 1u);
  // Boxes are drawn with rounded edges, in metres.
  EXPECT_GT(batches.batch(Primitive::Box, false, false)[0].style.x, 0);
}

struct ThemeCase {
  const char* named;  // the child of the scene's "theme" root; nullptr: no theme root
  const char* shown;
};

class SceneTheme : public SceneBatchesTest, public ::testing::WithParamInterface<ThemeCase> {};

// The level's theme colours its road and gives it land and scenery; a scene without a road
// gets neither.
TEST_P(SceneTheme, TheSceneNamesItsThemeAndTheRoadTakesItsColours) {
  const ThemeCase& c = GetParam();
  run([&](World& w) {
    if (c.named) w.createObject(c.named, &w.createObject("theme"));
    auto& road = addMesh(w.createObject("ground"), "box", {1, 0, 1, 1}, {10, 1, 40});
    road.material.name = "ground_light";
  });
  EXPECT_EQ(batches.theme().name, c.shown);
  // The road is drawn in flat pieces, its top first.
  const auto& roads = batches.batch(Primitive::Plane, false, false, false);
  ASSERT_FALSE(roads.empty());
  const glm::vec3 want = batches.theme().road;
  EXPECT_FLOAT_EQ(roads[0].color.r, want.r);
  EXPECT_FLOAT_EQ(roads[0].color.g, want.g);
  EXPECT_GT(batches.instanceCount(), 20u) << "no scenery along the road";
}

INSTANTIATE_TEST_SUITE_P(Themes, SceneTheme,
                         ::testing::Values(ThemeCase{"snow", "snow"}, ThemeCase{"nightcity", "nightcity"},
                                           ThemeCase{"lava", "meadow"}, ThemeCase{nullptr, "meadow"}));

// A wall between the camera and the car is drawn see-through; one beside the line of sight
// and the car's own shapes stay solid.
TEST_F(SceneBatchesTest, ShapesBetweenTheCameraAndTheCarAreFaded) {
  run([](World& w) {
    auto& car = w.createObject("car");
    addMesh(car, "box").material.name = "car_shell";
    car.addChild("collider").setTag("Player");
    auto& wall = w.createObject("wall");
    wall.transform().setLocalPosition({0, 1, -5});
    addMesh(wall, "box", {1, 0, 0, 1}, {6, 3, 0.5f});
    auto& beside = w.createObject("beside");
    beside.transform().setLocalPosition({8, 1, -5});
    addMesh(beside, "box", {0, 1, 0, 1}, {2, 2, 2});
  });
  batches.gather(engine.world(), engine.time(), glm::vec3(0, 1, -12));
  // Big boxes are drawn as sharp blocks, the small car with rounded edges.
  const auto& faded = batches.batch(Primitive::Block, false, true);
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_FLOAT_EQ(faded[0].color.r, 1);
  EXPECT_FLOAT_EQ(faded[0].color.a, SceneBatches::kFadedAlpha);
  EXPECT_EQ(batches.batch(Primitive::Box, false, false).size(), 1u);    // the car
  EXPECT_EQ(batches.batch(Primitive::Block, false, false).size(), 1u);  // the box beside
  glm::vec3 at;
  ASSERT_TRUE(batches.carPosition(at));
  EXPECT_NEAR(at.z, 0, 1e-5f);

  // From above the wall does not hide the car.
  batches.gather(engine.world(), engine.time(), glm::vec3(0, 30, 0.5f));
  EXPECT_TRUE(batches.batch(Primitive::Block, false, true).empty());
}

// Past the fog's end nothing is drawn for the main camera, but what another camera shows
// (the skin offer's showcase, far below the track) stays.
TEST_F(SceneBatchesTest, FarShapesAreLeftOutButNotThoseAnotherCameraShows) {
  run([](World& w) {
    auto& far = w.createObject("far");
    far.transform().setLocalPosition({0, 0, 5000});
    addMesh(far, "sphere");
    auto& offer = w.createObject("offer");
    offer.transform().setLocalPosition({0, -5000, 0});
    offer.addComponent<Camera>();
    addMesh(offer.addChild("showcase"), "cylinder");
  });
  batches.gather(engine.world(), engine.time(), glm::vec3(0, 5, -10));
  EXPECT_TRUE(batches.batch(Primitive::Sphere, false, false).empty());
  EXPECT_TRUE(batches.batch(Primitive::Sphere, false, false, false).empty());
  // Far from the sun's map, so it casts no shadow.
  EXPECT_EQ(batches.batch(Primitive::Cylinder, false, false, false).size(), 1u);
}

}  // namespace
}  // namespace axle
