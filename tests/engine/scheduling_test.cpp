// Timed routines, delayed calls, scene loads and the main-thread queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/engine.h"
#include "engine/spy.h"
#include "support/code_scenes.h"

namespace axle::test {
namespace {

class Waiter : public Component {
  AXLE_COMPONENT(Waiter)
 public:
  float wait = 0.1f;
  float startedAt = -1;
  std::vector<float> resumedAt;
  std::vector<std::int64_t> frames;
  int calls = 0;

  void creation() override {
    startedAt = rt().time();
    startRoutine(run());
  }
  Routine run() {
    co_await seconds(wait);
    resumedAt.push_back(rt().time());
    co_await nextFrame();
    frames.push_back(rt().frameCount());
    co_await nextFrame();
    frames.push_back(rt().frameCount());
  }
  void bump() { ++calls; }
};

class SchedulingTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.setSceneProvider(&scenes); }
  CodeScenes scenes;
  Engine engine;
};

TEST_F(SchedulingTest, RoutineWaitingResumesOnFirstFrameAtOrAfterTheWait) {
  // Waits that are whole frames at 60 fps must not slip a frame through float sums.
  for (float wait : {0.1f, 0.5f, 1.0f / 60.0f, 0.01f}) {
    CodeScenes local;
    Waiter* w = nullptr;
    local.add([&](World& world) {
      w = &world.createObject("w").addComponent<Waiter>();
      w->wait = wait;
    });
    Engine e;
    e.setSceneProvider(&local);
    e.start(0);
    e.runFrames(120);
    ASSERT_EQ(w->resumedAt.size(), 1u) << wait;
    const float elapsed = w->resumedAt[0] - w->startedAt;
    EXPECT_GE(elapsed, wait - 1e-4f) << wait;
    EXPECT_LT(elapsed, wait + 1.0f / 60.0f - 1e-4f) << wait;
    ASSERT_EQ(w->frames.size(), 2u);
    EXPECT_EQ(w->frames[1], w->frames[0] + 1);  // nextFrame means exactly one frame later
  }
}

TEST_F(SchedulingTest, RoutinesStopWhenTheObjectIsDeactivated) {
  Waiter* w = nullptr;
  scenes.add([&](World& world) { w = &world.createObject("w").addComponent<Waiter>(); });
  engine.start(0);
  engine.runFrame();
  w->object().setActive(false);
  engine.runFrames(30);
  w->object().setActive(true);
  engine.runFrames(30);
  EXPECT_TRUE(w->resumedAt.empty());
  EXPECT_FALSE(w->hasRoutines());
}

// Starts a routine on itself when told to; each resume is logged by name.
class Relay : public Component {
  AXLE_COMPONENT(Relay)
 public:
  Relay(HookLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  std::vector<Relay*> wake;  // started by this one's first resume
  void creation() override {
    if (!wake.empty()) startRoutine(first());
  }
  void begin() { startRoutine(ticks()); }
  Routine first() {
    co_await nextFrame();
    for (Relay* r : wake) r->begin();
  }
  Routine ticks() {
    for (int i = 0; i < 2; ++i) {
      co_await nextFrame();
      log_.push_back(name_ + std::to_string(i));
    }
  }

 private:
  HookLog& log_;
  std::string name_;
};

TEST_F(SchedulingTest, RoutinesStartedFromAnotherRoutineResumeInSceneOrder) {
  // early, starter, late: the starter wakes the ones on either side of it mid-frame.
  HookLog log;
  Relay* early = nullptr;
  Relay* late = nullptr;
  Relay* starter = nullptr;
  scenes.add([&](World& world) {
    early = &world.createObject("early").addComponent<Relay>(log, "early");
    starter = &world.createObject("starter").addComponent<Relay>(log, "starter");
    late = &world.createObject("late").addComponent<Relay>(log, "late");
  });
  engine.start(0);
  engine.runFrame();
  starter->wake = {late, early};
  starter->begin();  // a routine of its own, so it keeps resuming
  starter->startRoutine(starter->first());
  engine.runFrames(4);
  EXPECT_EQ(log, (HookLog{"starter0", "early0", "starter1", "late0", "early1", "late1"}));
}

class LateOnly : public Component {
  AXLE_COMPONENT(LateOnly)
 public:
  int lates = 0;
  void lateFrame() override { ++lates; }
};

TEST_F(SchedulingTest, HooksLeftAtTheDefaultCostNothingAndOverriddenOnesStillRun) {
  // A component that only has a late hook, beside a spy; adding a component later rebuilds the
  // hook lists without losing either.
  HookLog log;
  LateOnly* quiet = nullptr;
  SceneObject* holder = nullptr;
  scenes.add([&](World& world) {
    holder = &world.createObject("holder");
    quiet = &holder->addComponent<LateOnly>();
    holder->addComponent<Spy>(log, "spy");
  });
  engine.start(0);
  engine.runFrames(3);
  EXPECT_EQ(quiet->lates, 3);
  holder->addComponent<Spy>(log, "added");
  log.clear();
  engine.runFrames(2);
  EXPECT_EQ(quiet->lates, 5);
  EXPECT_EQ(std::count(log.begin(), log.end(), "spy:frame"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "spy:late"), 2);
}

TEST_F(SchedulingTest, TwoPendingDelayedCallsOfOneOperationBothRunEvenWhileInactive) {
  Waiter* w = nullptr;
  scenes.add([&](World& world) { w = &world.createObject("w").addComponent<Waiter>(); });
  engine.start(0);
  engine.runFrame();
  w->invokeLater(&Waiter::bump, 0.2f);
  w->invokeLater(&Waiter::bump, 0.2f);
  w->object().setActive(false);
  engine.runFrames(11);  // 11/60 s < 0.2 s
  EXPECT_EQ(w->calls, 0);
  engine.runFrames(2);
  EXPECT_EQ(w->calls, 2);
}

class Recorder : public Component {
  AXLE_COMPONENT(Recorder)
 public:
  std::vector<char> ran;
  void a() { ran.push_back('a'); }
  void b() { ran.push_back('b'); }
  void c() { ran.push_back('c'); }
};

TEST_F(SchedulingTest, DelayedCallsDueInOneFrameRunOldestDeadlineFirst) {
  Recorder* r = nullptr;
  scenes.add([&](World& world) { r = &world.createObject("r").addComponent<Recorder>(); });
  engine.start(0);
  engine.runFrame();
  // All three fall due in the same frame (the seventh from now); asked for in another order.
  r->invokeLater(&Recorder::c, 0.105f);
  r->invokeLater(&Recorder::a, 0.101f);
  r->invokeLater(&Recorder::b, 0.103f);
  engine.runFrames(6);
  EXPECT_TRUE(r->ran.empty());
  engine.runFrame();
  EXPECT_EQ(r->ran, (std::vector<char>{'a', 'b', 'c'}));
}

TEST_F(SchedulingTest, DelayedCallsAreDroppedWhenTheObjectIsDestroyed) {
  Waiter* w = nullptr;
  scenes.add([&](World& world) { w = &world.createObject("w").addComponent<Waiter>(); });
  engine.start(0);
  engine.runFrame();
  w->invokeLater(&Waiter::bump, 0.1f);
  w->object().destroy();
  engine.runFrames(20);  // would crash under ASan if the call ran on the freed component
  EXPECT_EQ(engine.find("w"), nullptr);
}

// More distinct delayed operations than a component type keeps compactly, and overlapping
// runs of one routine whose frames are reused: every call and every step still happens.
class Many : public Component {
  AXLE_COMPONENT(Many)
 public:
  std::vector<int> ran;
  std::vector<int> walked;
  template <int N>
  void op() {
    ran.push_back(N);
  }
  Routine walk(int tag) {
    for (int k = 0; k < 3; ++k) {
      walked.push_back(tag * 10 + k);
      co_await nextFrame();
    }
  }
  void startWalk(int tag) { startRoutine(walk(tag)); }
};

template <int... N>
void invokeAll(Many& m, std::integer_sequence<int, N...>) {
  (m.invokeLater(&Many::op<N>, 0.01f), ...);
}

TEST_F(SchedulingTest, ManyDistinctDelayedOperationsAndOverlappingRoutineRunsAllHappen) {
  Many* m = nullptr;
  scenes.add([&](World& world) { m = &world.createObject("m").addComponent<Many>(); });
  engine.start(0);
  engine.runFrame();
  for (int round = 0; round < 2; ++round) {
    m->ran.clear();
    invokeAll(*m, std::make_integer_sequence<int, 24>{});
    engine.runFrames(2);
    std::vector<int> expected(24);
    for (int k = 0; k < 24; ++k) expected[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(m->ran, expected) << "round " << round;
  }
  for (int round = 0; round < 3; ++round) {
    m->walked.clear();
    m->startWalk(1);
    engine.runFrame();
    m->startWalk(2);  // overlaps the first run
    engine.runFrames(4);
    EXPECT_EQ(m->walked, (std::vector<int>{10, 11, 20, 12, 21, 22})) << "round " << round;
  }
}

class Loader : public Component {
  AXLE_COMPONENT(Loader)
 public:
  explicit Loader(HookLog& log) : log_(log) {}
  void frame() override {
    if (rt().frameCount() != 2) return;
    rt().loadScene(1);
    // The rest of this frame still acts on the old scene.
    log_.push_back(rt().find("old") ? "old still here" : "old gone");
    log_.push_back("scene " + std::to_string(rt().activeSceneIndex()));
  }

 private:
  HookLog& log_;
};

TEST_F(SchedulingTest, SceneLoadRequestedMidFrameAppliesAfterTheFrameKeepingKeptObjects) {
  HookLog log;
  scenes.add([&](World& world) {
    world.createObject("old").addComponent<Loader>(log);
    SceneObject& keeper = world.createObject("keeper");
    keeper.keepAcrossLoads();
    keeper.addComponent<Spy>(log, "keeper").recordFrames = false;
  });
  scenes.add(
      [&](World& world) { world.createObject("new").addComponent<Spy>(log, "new").recordFrames = false; });
  engine.start(0);
  engine.runFrames(2);
  EXPECT_EQ(log, (HookLog{"keeper:loaded", "keeper:creation", "old still here", "scene 0"}));
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_EQ(engine.find("old"), nullptr);
  ASSERT_NE(engine.find("keeper"), nullptr);
  EXPECT_EQ(log.back(), "new:creation");
  EXPECT_EQ(log[log.size() - 2], "new:loaded");  // the kept object is not loaded again
  EXPECT_EQ(engine.world().roots().size(), 2u);
}

// A folder of fewer scenes than the game's levels, played through: the game asks for the scene
// after the last (or, from a stored level past the folder, one further on). The current scene
// stays, nothing is reported as broken, and runFor stops.
TEST_F(SchedulingTest, AScenePastTheBuildListEndsPlayQuietly) {
  for (int index : {2, 5}) {
    SCOPED_TRACE(index);
    CodeScenes two;
    two.add([&](World& world) { world.createObject("first"); });
    two.add([&](World& world) { world.createObject("last"); });
    Engine fresh;
    fresh.setSceneProvider(&two);
    std::vector<std::string> logged;
    fresh.setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    fresh.start(1);
    fresh.runFrame();
    EXPECT_FALSE(fresh.pastLastScene());
    fresh.loadScene(index);
    fresh.runFor(10);
    EXPECT_TRUE(fresh.pastLastScene());
    EXPECT_EQ(fresh.activeSceneIndex(), 1);
    EXPECT_NE(fresh.find("last"), nullptr);
    EXPECT_EQ(fresh.loadError(), "");
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_LT(fresh.time(), 0.1f) << "runFor ran on after the end";
  }
}

TEST(RealTimeFrames, ALongStallCountsAsOneTenthOfASecond) {
  CodeScenes scenes;
  scenes.add([](World&) {});
  EngineOptions options;
  options.headless = false;
  Engine engine(options);
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame(1.0f / 60);
  const float before = engine.time();
  engine.runFrame(5.0f);  // the window was dragged, or the machine slept
  EXPECT_NEAR(engine.deltaTime(), 0.1f, 1e-6f);
  EXPECT_NEAR(engine.time() - before, 0.1f, 1e-6f);
}

TEST_F(SchedulingTest, CallsPostedFromAnotherThreadRunOnTheMainThreadDuringTheFrame) {
  scenes.add([](World&) {});
  engine.start(0);
  engine.runFrame();
  const auto mainId = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i)
      engine.postToMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  poster.join();
  EXPECT_TRUE(ranOn.empty());  // nothing runs outside the frame loop
  engine.runFrame();
  ASSERT_EQ(ranOn.size(), 100u);
  for (auto id : ranOn) EXPECT_EQ(id, mainId);
}

// A full-screen ad pauses the game: while the cover holds, no hook, step, routine, delayed call
// of the game runs and game time and the frame count stand still; the SDK's
// unscaled calls and the main-thread queue go on. The game then picks up where it stopped.
TEST_F(SchedulingTest, UnderTheCoverTheGameIsPausedAndTheSdkClockRunsOn) {
  HookLog log;
  Waiter* w = nullptr;
  scenes.add([&](World& world) {
    SceneObject& o = world.createObject("w");
    w = &o.addComponent<Waiter>();
    w->wait = 0.5f;
    o.addComponent<Spy>(log, "spy");
  });
  bool covered = false;
  engine.setCover([&] { return covered; });
  engine.start(0);
  engine.runFrames(6);  // 0.1 s
  w->invokeLater(&Waiter::bump, 0.2f);
  Waiter sdkClock;  // an SDK stand-in's owner, in no scene
  int sdkCalls = 0;
  engine.invokeLaterUnscaled(
      sdkClock, [&] { ++sdkCalls; }, 1.0f);
  covered = true;
  const float time = engine.time();
  const std::int64_t frames = engine.frameCount();
  const std::size_t hooks = log.size();
  int posted = 0;
  engine.postToMainThread([&] { ++posted; });
  engine.runFrames(120);  // two seconds under the cover
  EXPECT_EQ(engine.time(), time);
  EXPECT_EQ(engine.frameCount(), frames);
  EXPECT_EQ(log.size(), hooks) << "no hook ran";
  EXPECT_EQ(w->calls, 0) << "the delayed call waits";
  EXPECT_TRUE(w->resumedAt.empty()) << "the routine waits";
  EXPECT_EQ(sdkCalls, 1) << "the SDK's clock ran on";
  EXPECT_EQ(posted, 1);
  EXPECT_NEAR(engine.unscaledTime(), time + 2.0f, 1e-4f);
  covered = false;
  engine.runFrames(12);  // 0.2 s more of game time
  EXPECT_EQ(w->calls, 1) << "due 0.2 s of game time after it was asked for";
  EXPECT_GT(log.size(), hooks) << "the game goes on where it stopped";
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  Engine a(EngineOptions{.seed = 7}), b(EngineOptions{.seed = 7}), c(EngineOptions{.seed = 8});
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    const int x = a.randomRange(0, 3);
    EXPECT_EQ(x, b.randomRange(0, 3));
    differs |= x != c.randomRange(0, 3);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 3);
    const float f = a.randomRange(-1.0f, 1.0f);
    EXPECT_EQ(f, b.randomRange(-1.0f, 1.0f));
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.randomRange(5, 5), 5);
}

// "0 to 3" is randomRange(0, 4): the lower bound is drawn, the upper one never.
TEST(Random, TheUpperBoundOfAnIntegerRangeIsExcludedAndEveryValueBelowItComes) {
  Engine engine(EngineOptions{.seed = 3});
  int seen[5] = {};
  for (int i = 0; i < 400; ++i) {
    const int x = engine.randomRange(0, 4);
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 4);
    ++seen[x];
  }
  for (int v = 0; v < 4; ++v) EXPECT_GT(seen[v], 50) << v;
  EXPECT_EQ(seen[4], 0);
  EXPECT_EQ(engine.randomRange(0, 1), 0);  // one choice
  EXPECT_EQ(engine.randomRange(3, 1), 3);  // an empty range gives its minimum
}

}  // namespace
}  // namespace axle::test
