// The opponent's looks: one of four drawn when loaded (none with fewer than four), and an
// ornament shown exactly while its mesh is drawn.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "platform/mesh_renderer.h"
#include "support/code_scenes.h"
#include "world/amongchar.h"
#include "world/randomopponent.h"

namespace axle::test {
namespace {

// Builds a holder whose looks all start hidden, so any look found active was shown by the
// component under test. The tests open such a scene in an engine with a chosen seed, run one frame
// and read back the indices of the active children. The ornament test instead keeps one engine
// running and switches the mesh between frames. Scene providers are handed over by pointer and are
// therefore declared before the engines that use them.
void looks(World& w, int count) {
  SceneObject& holder = w.createObject("looks");
  holder.addComponent<randomopponent>();
  for (int k = 0; k < count; ++k) holder.addChild("look" + std::to_string(k)).setActive(false);
}

// Returns child indices in order, from each child's own active flag. The holder must exist, as the
// result of findPath is used unchecked.
std::vector<int> shown(Engine& engine) {
  std::vector<int> active;
  SceneObject* holder = engine.world().findPath("looks");
  for (std::size_t k = 0; k < holder->childCount(); ++k)
    if (holder->child(k)->activeSelf()) active.push_back(static_cast<int>(k));
  return active;
}

TEST(RandomOpponentTest, ShowsExactlyOneOfTheFourLooksAndTheSeedDecidesWhich) {
  // Collected over all 24 seeds, to show at the end that each of the four looks can be drawn and
  // not just that one is.
  std::set<int> picked;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    CodeScenes scenes;
    scenes.add([](World& w) { looks(w, 4); });
    Engine engine(EngineOptions{.seed = seed});
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
    const std::vector<int> active = shown(engine);
    ASSERT_EQ(active.size(), 1u) << "seed " << seed;
    picked.insert(active.front());

    // A second engine with the same seed and the same scenes must draw the same look, so the
    // choice may depend on nothing outside the engine.
    Engine again(EngineOptions{.seed = seed});
    again.setSceneProvider(&scenes);
    again.start(0);
    again.runFrame();
    EXPECT_EQ(shown(again), active) << "seed " << seed;
  }
  EXPECT_EQ(picked, (std::set<int>{0, 1, 2, 3}));
}

TEST(RandomOpponentTest, WithFewerThanFourLooksNoneIsShown) {
  // With three looks, three of four possible draws would still name an existing child, so several
  // seeds are needed to show that too small a set shows nothing at all.
  for (int count : {0, 1, 3}) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      CodeScenes scenes;
      scenes.add([count](World& w) { looks(w, count); });
      Engine engine(EngineOptions{.seed = seed});
      engine.setSceneProvider(&scenes);
      engine.start(0);
      engine.runFrame();
      EXPECT_TRUE(shown(engine).empty()) << count << " looks, seed " << seed;
    }
  }
}

TEST(AmongcharTest, TheOrnamentFollowsItsMesh) {
  CodeScenes scenes;
  scenes.add([](World& w) {
    SceneObject& carrier = w.createObject("carrier");
    carrier.addComponent<MeshRenderer>();
    // The hat is a separate root object, so it is shown or hidden only through this reference and
    // not by a parent's state.
    carrier.addComponent<amongchar>().among = &w.createObject("hat");
    w.createObject("loose").addComponent<amongchar>();  // no ornament set: nothing to do
  });
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  SceneObject& hat = *engine.world().findPath("hat");
  auto& mesh = *engine.world().findPath("carrier")->getComponent<MeshRenderer>();
  EXPECT_TRUE(hat.activeSelf());
  mesh.setEnabled(false);
  // The mesh switch reaches the ornament when a frame runs, so each change is followed by one
  // before the check.
  engine.runFrame();
  EXPECT_FALSE(hat.activeSelf());
  hat.setActive(true);  // someone else showing it: the next frame hides it again
  engine.runFrame();
  EXPECT_FALSE(hat.activeSelf());
  mesh.setEnabled(true);
  engine.runFrame();
  EXPECT_TRUE(hat.activeSelf());
}

}  // namespace
}  // namespace axle::test
