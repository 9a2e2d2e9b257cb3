// What one frame of the loop costs the game: a scene of N objects, each with a component whose
// frame hook turns its object (Turner), or only counts (Counter: the dispatch alone), against
// the same scene with hookless components. No physics, no window. Then a real level with
// physics: the car driving under a weaving finger, the same level with the car standing, and
// the car's own hooks alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "allocation_count.h"
#include "app/all_components.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/memory_settings_store.h"
#include "engine/physics/bullet_physics.h"
#include "engine/pointer_source.h"
#include "engine/scene_provider.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "engine/sdk/local_haptics.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/world.h"
#include "world/cameramovement.h"

namespace axle {
namespace {

class Turner : public Component {
  AXLE_COMPONENT(Turner)
 public:
  void frame() override {
    transform().setLocalRotation(transform().localRotation() * Quat::euler({0, 90.0f * rt().deltaTime(), 0}));
  }
};

class Counter : public Component {
  AXLE_COMPONENT(Counter)
 public:
  void frame() override { benchmark::DoNotOptimize(++frames_); }

 private:
  long frames_ = 0;
};

class Idle : public Component {
  AXLE_COMPONENT(Idle)
};

template <class C>
class FlatScene : public SceneProvider {
 public:
  explicit FlatScene(int objects) : objects_(objects) {}
  int sceneCount() const override { return 1; }
  bool build(int, World& world, std::string&) override {
    for (int i = 0; i < objects_; ++i) {
      SceneObject& o = world.createObject("o" + std::to_string(i));
      o.transform().setLocalPosition({static_cast<float>(i % 32), 0, static_cast<float>(i / 32)});
      o.addComponent<C>();
    }
    return true;
  }

 private:
  int objects_;
};

template <class C>
void frameCost(benchmark::State& state) {
  FlatScene<C> scene(static_cast<int>(state.range(0)));
  Engine engine;
  engine.setSceneProvider(&scene);
  engine.start(0);
  engine.runFrames(2);  // build, loaded, creation
  for (auto _ : state) engine.runFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FrameHooks(benchmark::State& state) { frameCost<Turner>(state); }
void BM_CountingHooks(benchmark::State& state) { frameCost<Counter>(state); }
void BM_NoHooks(benchmark::State& state) { frameCost<Idle>(state); }

BENCHMARK(BM_FrameHooks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountingHooks)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoHooks)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Level 10 (200 m of track, lane rails near the end) on Bullet, with the car started or not.
class DrivingLevel {
 public:
  static constexpr int kLevel = 9;
  DrivingLevel() : library_((registerAllComponents(registry_), registry_)) {
    std::string error;
    if (!library_.open(std::filesystem::path(AXLE_SOURCE_DIR) / "levels", error))
      throw std::runtime_error(error);
    store_.writeInt("currentlevel", kLevel);
    engine_.setSceneProvider(&library_);
    engine_.setPhysics(&physics_);
    engine_.setPointerSource(&finger_);
    engine_.setSettings(&store_);
    engine_.setHaptics(&haptics_);
  }
  // Loads the level afresh and, when `drive`, starts the race with the finger down.
  void restart(bool drive) {
    engine_.start(kLevel);
    engine_.runFrames(2);
    car_ = engine_.find("MainCar")->getComponentInChildren<slide>();
    finish_ = engine_.find("winbase")->transform().position().z;
    if (cameramovement* c = mainCameraMovement(engine_)) c->start = drive;
    finger_.down({540, 960});
  }
  // One frame, the finger weaving left and right about twice a second.
  void frame() {
    finger_.move({540 + 250 * std::sin(static_cast<float>(engine_.frameCount()) * 0.2f), 960});
    engine_.runFrame();
  }
  bool nearFinish() const { return car_->transform().position().z > finish_ - 10; }
  Engine& engine() { return engine_; }
  BulletPhysics& physics() { return physics_; }
  slide& car() { return *car_; }

 private:
  ComponentRegistry registry_;
  SceneLibrary library_;
  BulletPhysics physics_;
  Engine engine_;
  ScriptedPointer finger_;
  MemorySettingsStore store_;
  LocalHaptics haptics_;
  slide* car_ = nullptr;
  float finish_ = 0;
};

void levelFrames(benchmark::State& state, bool drive) {
  DrivingLevel level;
  level.restart(drive);
  for (auto _ : state) {
    if (level.nearFinish()) {
      state.PauseTiming();
      level.restart(drive);
      state.ResumeTiming();
    }
    level.frame();
  }
}

void BM_DrivingLevelFrame(benchmark::State& state) { levelFrames(state, true); }
void BM_StandingLevelFrame(benchmark::State& state) { levelFrames(state, false); }

// Frames `from` to `to` of the race of RaceAllocations, each run of the level from a fresh game
// (a reload would carry the stored progress of the lost run into the next).
void raceWindow(benchmark::State& state, int from, int to) {
  std::unique_ptr<DrivingLevel> level;
  int frames = 0;  // of this run of the level
  auto toStart = [&] {
    level = std::make_unique<DrivingLevel>();
    level->restart(true);
    for (frames = 0; frames < from; ++frames) level->frame();
  };
  toStart();
  for (auto _ : state) {
    if (++frames > to) {
      state.PauseTiming();
      toStart();
      state.ResumeTiming();
    }
    level->frame();
  }
}

// While the race runs (the second to the fifteenth second).
void BM_RacingLevelFrame(benchmark::State& state) { raceWindow(state, 60, 15 * 60); }
// The second half minute: the race is lost and the lose screen shows, the cars at rest.
void BM_EndedLevelFrame(benchmark::State& state) { raceWindow(state, 30 * 60, 60 * 60); }

// The car's frame and physics-step hooks alone, called directly mid-drive.
void BM_CarHooks(benchmark::State& state) {
  DrivingLevel level;
  level.restart(true);
  for (int i = 0; i < 120; ++i) level.frame();
  slide& car = level.car();
  for (auto _ : state) {
    car.frame();
    car.physicsStep();
  }
}

// A minute of the race (start, weaving finger, finish, end flow) after its first second: the
// allocations made, and in how many frames. Also what a frame costs while the race runs and
// after it has ended (the end screen up, the cars settled), each in microseconds a frame.
void BM_RaceAllocations(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  long allocations = 0;
  long allocatingFrames = 0;
  long frames = 0;
  int manifolds = 0;
  int pairs = 0;
  Clock::duration racing{}, ended{};
  long racingFrames = 0;
  for (auto _ : state) {
    DrivingLevel level;
    level.restart(true);
    for (int i = 0; i < 60; ++i) level.frame();
    allocations = allocatingFrames = frames = racingFrames = 0;
    racing = ended = {};
    btDiscreteDynamicsWorld& bullet = level.physics().bulletWorld();
    const cameramovement* race = mainCameraMovement(level.engine());
    for (int i = 60; i < 60 * 60; ++i) {
      const long before = gAllocations;
      const bool over = race->end || race->enemyend || race->lost;
      const Clock::time_point begin = Clock::now();
      level.frame();
      (over ? ended : racing) += Clock::now() - begin;
      racingFrames += !over;
      // Bullet's own pools are used through malloc, not counted above: how full they got.
      manifolds = std::max(manifolds, bullet.getDispatcher()->getNumManifolds());
      pairs = std::max(pairs, bullet.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs());
      const long made = gAllocations - before;
      allocations += made;
      allocatingFrames += made > 0;
      ++frames;
    }
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["manifolds_peak"] = manifolds;
  state.counters["pairs_peak"] = pairs;
  auto perFrame = [](Clock::duration d, long n) {
    return n ? std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(n) : 0.0;
  };
  state.counters["racing_frames"] = static_cast<double>(racingFrames);
  state.counters["racing_us"] = perFrame(racing, racingFrames);
  state.counters["ended_us"] = perFrame(ended, frames - racingFrames);
}

// One physics step of the driving level through the adapter, and Bullet's own stepSimulation
// on the world the adapter built, in the same run (the ratio is printed at the end).
template <bool Adapter>
void levelStep(benchmark::State& state) {
  DrivingLevel level;
  auto drive = [&] {
    level.restart(true);
    for (int i = 0; i < 120; ++i) level.frame();
  };
  drive();
  World& world = level.engine().world();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 250 == 0) {  // back to the track before the car runs off it
      state.PauseTiming();
      drive();
      state.ResumeTiming();
    }
    if constexpr (Adapter) {
      level.physics().step(world, 0.02f);
    } else {
      level.physics().bulletWorld().stepSimulation(0.02f, 0);
    }
  }
}
void BM_LevelAdapterStep(benchmark::State& state) { levelStep<true>(state); }
void BM_LevelBulletStep(benchmark::State& state) { levelStep<false>(state); }
BENCHMARK(BM_LevelAdapterStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelBulletStep)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RaceAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrivingLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RacingLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndedLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarHooks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace axle

BENCHMARK_MAIN();
