// The order of lifecycle hooks within a frame and across activation.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/spy.h"
#include "support/code_scenes.h"

namespace axle::test {
namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.setSceneProvider(&scenes); }
  void start() {
    engine.start(0);
    engine.runFrame();
  }
  HookLog log;
  CodeScenes scenes;
  Engine engine;
};

// Adds an object to the scene at its creation, as a level piece that builds something may, then
// asks for the main camera, as the level controller does (the engine refreshes its lists then).
class Builder : public Component {
  AXLE_COMPONENT(Builder)
 public:
  void creation() override {
    object().world()->createObject("built");
    rt().mainCamera();
  }
};

TEST_F(LifecycleTest, ACreationThatChangesTheSceneLeavesNoOtherCreationForLater) {
  scenes.add([&](World& w) {
    w.createObject("a").addComponent<Spy>(log, "a");
    w.createObject("b").addComponent<Spy>(log, "b");
    w.createObject("builder").addComponent<Builder>();
    w.createObject("c").addComponent<Spy>(log, "c");
  });
  start();
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:creation"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b:creation"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "c:creation"), 1) << "c's creation waited a frame";
  EXPECT_NE(engine.find("built"), nullptr);
}

TEST_F(LifecycleTest, FirstFrameRunsLoadedForAllThenCreationThenStepsFramesAndLateHooks) {
  scenes.add([&](World& w) {
    w.createObject("a").addComponent<Spy>(log, "a");
    w.createObject("b").addComponent<Spy>(log, "b");
  });
  start();
  // 1/60 s of frame time is less than one 0.02 s physics step, so the first frame has none.
  EXPECT_EQ(log, (HookLog{"a:loaded", "b:loaded", "a:creation", "b:creation", "a:frame", "b:frame", "a:late",
                          "b:late"}));
  log.clear();
  engine.runFrame();  // 2/60 s accumulated: one step
  EXPECT_EQ(log, (HookLog{"a:step", "b:step", "a:frame", "b:frame", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoHooksUntilActivatedThenLoadedAtOnceAndCreationNextFrame) {
  Spy* sleeper = nullptr;
  scenes.add([&](World& w) {
    SceneObject& o = w.createObject("sleeper");
    o.setActive(false);
    sleeper = &o.addComponent<Spy>(log, "s");
  });
  start();
  engine.runFrames(3);
  EXPECT_TRUE(log.empty());

  sleeper->object().setActive(true);
  EXPECT_EQ(log, HookLog{"s:loaded"});
  engine.runFrame();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], "s:creation");

  // A second activation does not repeat loaded or creation.
  log.clear();
  sleeper->object().setActive(false);
  sleeper->object().setActive(true);
  engine.runFrame();
  for (const auto& line : log) EXPECT_TRUE(line != "s:loaded" && line != "s:creation") << line;
}

TEST_F(LifecycleTest, ChildOfInactiveParentWakesWithItsParent) {
  SceneObject* parent = nullptr;
  scenes.add([&](World& w) {
    parent = &w.createObject("parent");
    parent->setActive(false);
    w.createObject("child", parent).addComponent<Spy>(log, "c");
  });
  start();
  EXPECT_TRUE(log.empty());
  parent->setActive(true);
  EXPECT_EQ(log, HookLog{"c:loaded"});
}

TEST_F(LifecycleTest, DisabledComponentIsLoadedButNotCreatedUntilEnabled) {
  Spy* spy = nullptr;
  scenes.add([&](World& w) {
    spy = &w.createObject("o").addComponent<Spy>(log, "d");
    spy->setEnabled(false);
  });
  start();
  EXPECT_EQ(log, HookLog{"d:loaded"});
  spy->setEnabled(true);
  engine.runFrame();
  EXPECT_EQ(log.at(1), "d:creation");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
  SceneObject* doomed = nullptr;
  scenes.add([&](World& w) {
    doomed = &w.createObject("doomed");
    w.createObject("child", doomed).addComponent<Spy>(log, "c");
  });
  start();
  doomed->destroy();
  // Still reachable for the rest of the frame in which it was destroyed.
  EXPECT_EQ(engine.find("child"), doomed->child(0));
  engine.runFrame();
  EXPECT_EQ(engine.find("doomed"), nullptr);
  EXPECT_EQ(engine.find("child"), nullptr);
}

}  // namespace
}  // namespace axle::test
