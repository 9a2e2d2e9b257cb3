// What the 3D pass gathers from a scene: which renderers, in which batch, with which matrix.
#include "render/scene_batches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec4.hpp>
#include <utility>

#include "engine/engine.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "render/camera_view.h"
#include "render/particle_burst.h"
#include "render/theme.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

// Builds small scenes in code, runs the engine for one frame and checks the lists that
// SceneBatches gathers. Each test hands a builder to the fixture's run(), which loads the scene
// and gathers once; a test that then moves an object or plays an effect gathers again before it
// looks. addMesh gives a renderer an opaque red, unit-sized look unless told otherwise, and
// worldOf takes a point of the unit mesh through an instance's matrix to check where it lands.
MeshRenderer& addMesh(SceneObject& o, const char* shape, Color color = {1, 0, 0, 1},
                      Vec3 size = Vec3::one()) {
  auto& r = o.addComponent<MeshRenderer>();
  r.shape = shape;
  r.size = size;
  r.material.color = color;
  return r;
}

// The w of 1 lets the matrix's translation apply; a zero `local` gives the instance's centre.
Vec3 worldOf(const MeshInstance& m, Vec3 local) {
  const glm::vec4 p = m.model * glm::vec4(local.x, local.y, local.z, 1);
  return {p.x, p.y, p.z};
}

class SceneBatchesTest : public ::testing::Test {
 protected:
  // The provider must be set before start(0), which needs it to find scene 0. Pointers that a
  // builder captures are read only after this returns.
  void run(test::CodeScenes::Builder build) {
    scenes.add(std::move(build));
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
    batches.gather(engine.world(), engine.time());
  }
  // Declared before the engine, which keeps a pointer to it: members are destroyed in reverse
  // order, so the provider outlives the engine.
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
    // The child itself stays active and enabled; its inactive parent is what must keep it out.
    hidden.setActive(false);
    // Enabled and active, but an alpha of 0 leaves nothing to draw.
    addMesh(w.createObject("invisible"), "box", {1, 1, 1, 0});
  });
  ASSERT_EQ(batches.batch(Primitive::Box, false, false).size(), 1u);
  // Counts over all batches, so a rejected renderer cannot have slipped into a different one.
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
  // The parent's turn about y keeps the child's offset level, so the child's centre takes the
  // parent's new height of 5.
  batches.gather(engine.world(), engine.time());
  EXPECT_NEAR(worldOf(batches.batch(Primitive::Box, false, false)[0], {}).y, 5, 1e-4f);
}

TEST_F(SceneBatchesTest, SeeThroughAndMirroredShapesGoToTheirOwnBatches) {
  run([](World& w) {
    addMesh(w.createObject("glass"), "sphere", {1, 1, 1, 0.5f});
    auto& mirror = w.createObject("mirror");
    // A negative scale on one axis reverses the triangles' winding, so with back faces culled
    // these instances cannot be drawn like the others.
    mirror.transform().setLocalScale({-1, 1, 1});
    addMesh(mirror, "cylinder");
    addMesh(w.createObject("pill"), "capsule", {1, 1, 1, 1}, {1, 3, 1});
  });
  EXPECT_EQ(batches.batch(Primitive::Sphere, false, true).size(), 1u);
  EXPECT_EQ(batches.batch(Primitive::Cylinder, true, false).size(), 1u);
  // The capsule is a cylinder and two spheres.
  EXPECT_EQ(batches.batch(Primitive::Cylinder, false, false).size(), 1u);
  EXPECT_EQ(batches.batch(Primitive::Sphere, false, false).size(), 2u);
  // One glass sphere, one mirrored cylinder and the capsule's three parts: no part is counted
  // twice.
  EXPECT_EQ(batches.instanceCount(), 5u);
}

TEST_F(SceneBatchesTest, SparksShowWhileTheEffectPlaysAtTheEffectsPlace) {
  ParticleEffect* effect = nullptr;
  run([&](World& w) {
    auto& o = w.createObject("fx");
    o.transform().setLocalPosition({0, 0, 20});
    effect = &o.addComponent<ParticleEffect>();
    // The gathers below fall about 0.2 s into the burst, inside this duration, and about 0.7 s,
    // past it.
    effect->duration = 0.5f;
    effect->rate = 40;
    effect->color = {1, 1, 0, 1};
  });
  // Nothing has called play() yet, so the frame in run() must leave no sparks.
  EXPECT_TRUE(batches.sparks().empty());

  effect->play();
  engine.runFor(0.2f);
  batches.gather(engine.world(), engine.time());
  ASSERT_FALSE(batches.sparks().empty());
  EXPECT_LE(batches.sparks().size(), static_cast<std::size_t>(kMaxSparks));
  for (const SparkInstance& s : batches.sparks()) {
    // The tolerance leaves room for sparks to spread around the object, while sparks left at the
    // origin would fail.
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

namespace axle {
namespace {

// A road block 10 m wide, 1 m deep and 40 m long, its top at y 0, from z -20 to 20.
void addRoad(World& w, float x = 0) {
  auto& ground = w.createObject("ground");
  ground.transform().setLocalPosition({x, -0.5f, 0});
  addMesh(ground, "box", {1, 1, 1, 1}, {10, 1, 40}).material.name = "ground_light";
}

bool near(const glm::vec4& a, const glm::vec4& b) { return glm::length(a - b) < 1e-3f; }

// The road is drawn as flat pieces: its top in short lengths that cover it once, white
// lines along its edges, centre dashes on the world's six-metre rhythm (so they run on from
// block to block), and red and white kerbs a metre long on a side that faces the camera only.
TEST_F(SceneBatchesTest, TheRoadIsDrawnInPiecesWithItsMarksAndKerbs) {
  run([](World& w) { addRoad(w); });
  batches.gather(engine.world(), engine.time(), glm::vec3(30, 5, -30));  // right of it, behind
  const glm::vec4 road(batches.theme().road, 1), white(0.97f, 0.97f, 0.97f, 1), red(0.9f, 0.15f, 0.15f, 1);
  float topLength = 0, dashLength = 0;
  int lines = 0, kerbs = 0, redKerbs = 0;
  for (const MeshInstance& m : batches.batch(Primitive::Plane, false, false, false)) {
    const Vec3 centre = worldOf(m, {});
    if (centre.y < -0.55f) continue;  // the land beside the road
    const float length = glm::length(glm::vec3(m.model[2])), width = glm::length(glm::vec3(m.model[0]));
    const bool onTop = std::abs(centre.y) < 0.01f;
    if (onTop && near(m.color, road)) {
      topLength += length;
      EXPECT_LE(length, SceneBatches::kRoadPiece + 1e-3f);
    } else if (onTop && near(m.color, white)) {
      ++lines;
      EXPECT_NEAR(std::abs(centre.x), 4.625f, 1e-3f);
    } else if (onTop) {
      dashLength += length;
      EXPECT_NEAR(centre.x, 0, 1e-3f);
      EXPECT_NEAR(width, 0.24f, 1e-3f);
      const float phase = std::fmod(centre.z + 600.0f, 6.0f);  // the dash's middle
      EXPECT_TRUE(phase > 0 && phase < 3) << centre.z;
      EXPECT_GT(centre.y, 0) << "marks stand above the surface";
    } else if (centre.x > 4.9f && std::abs(centre.y + 0.5f) < 0.01f && length <= 1.0f + 1e-3f) {
      ++kerbs;
      const bool isRed = near(m.color, red);
      EXPECT_TRUE(isRed || near(m.color, white));
      // Red from an even metre to the next odd one.
      EXPECT_EQ(isRed, std::fmod(centre.z + 600.0f, 2.0f) < 1.0f) << centre.z;
      redKerbs += isRed;
    } else {
      EXPECT_LT(centre.x, 4.9f) << "only the side facing the camera has kerbs";
    }
  }
  EXPECT_NEAR(topLength, 40, 1e-3f);
  EXPECT_EQ(lines % 2, 0);
  EXPECT_GT(lines, 0);
  // [-18,-15] [-12,-9] [-6,-3] [0,3] [6,9] [12,15] and [18,20] lie on the road.
  EXPECT_NEAR(dashLength, 6 * 3 + 2, 1e-3f);
  EXPECT_EQ(kerbs, 40);
  EXPECT_EQ(redKerbs, 20);
}

// A shadow falls on the highest floor under its caster and below it: the road, or a platform
// standing on it wide enough to stand on; nothing under a caster beside the road. The car's
// own shapes are no floor.
TEST_F(SceneBatchesTest, ShadowsFallOnTheFloorUnderTheirCaster) {
  run([](World& w) {
    addRoad(w);
    auto& platform = w.createObject("platform");
    platform.transform().setLocalPosition({0, 1, 10});
    addMesh(platform, "box", {0.5f, 0.5f, 0.5f, 1}, {6, 2, 6});  // top at 2
    for (auto [name, at] : {std::pair{"onroad", Vec3{0, 1, -5}}, std::pair{"onplatform", Vec3{0, 3, 10}},
                            std::pair{"beside", Vec3{12, 1, 0}}}) {
      auto& caster = w.createObject(name);
      caster.transform().setLocalPosition(at);
      addMesh(caster, "sphere");
    }
    auto& car = w.createObject("car");
    car.transform().setLocalPosition({0, 1.5f, 0});
    addMesh(car, "box", {1, 1, 1, 1}, {3, 0.1f, 3}).material.name = "car_plate";
    car.addChild("collider").setTag("Player");
    auto& rider = car.addChild("rider");
    rider.transform().setLocalPosition({0, 1, 0});
    addMesh(rider, "sphere");
  });
  batches.gather(engine.world(), engine.time(), glm::vec3(0, 5, -15));
  std::vector<glm::vec4> grounds;
  for (const MeshInstance& m : batches.batch(Primitive::Sphere, false, false, true))
    grounds.push_back(m.ground);
  ASSERT_EQ(grounds.size(), 4u);  // in scene order: onroad, onplatform, beside, rider
  EXPECT_TRUE(near(grounds[0], {0, 1, 0, 0}));
  EXPECT_TRUE(near(grounds[1], {0, 1, 0, 2}));
  EXPECT_TRUE(near(grounds[2], {0, 0, 0, 0})) << "nothing under it: no shadow";
  EXPECT_TRUE(near(grounds[3], {0, 1, 0, 0})) << "the car's plate is no floor";
}

// Seen through the camera, what lies outside the picture is left out, but not a shadow caster
// near the car: its shadow may fall into the picture.
TEST_F(SceneBatchesTest, ShapesOutsideThePictureAreLeftOutButNotShadowCasters) {
  Camera* camera = nullptr;
  run([&](World& w) {
    auto& eye = w.createObject("eye");
    eye.transform().setLocalPosition({0, 5, -10});
    camera = &eye.addComponent<Camera>();
    auto& ahead = w.createObject("ahead");
    ahead.transform().setLocalPosition({0, 0, 60});
    addMesh(ahead, "sphere");
    auto& aside = w.createObject("aside");
    aside.transform().setLocalPosition({120, 0, 60});
    addMesh(aside, "sphere");
    auto& behind = w.createObject("behind");
    behind.transform().setLocalPosition({0, 0, -20});
    addMesh(behind, "sphere");
  });
  const CameraView view = cameraView(*camera, 9.0f / 16.0f);
  batches.gather(engine.world(), engine.time(), view.eye, view.viewProjection);
  const auto& plain = batches.batch(Primitive::Sphere, false, false, false);
  const auto& casting = batches.batch(Primitive::Sphere, false, false, true);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NEAR(worldOf(plain[0], {}).z, 60, 1e-3f);
  ASSERT_EQ(casting.size(), 1u);
  EXPECT_NEAR(worldOf(casting[0], {}).z, -20, 1e-3f);
}

}  // namespace
}  // namespace axle
