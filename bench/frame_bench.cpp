// What one frame of the loop costs the game: a scene of N objects, each with a component whose
// frame hook turns its object (Turner), or only counts (Counter: the dispatch alone), against
// the same scene with hookless components. No physics, no window.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene_provider.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/world.h"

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

}  // namespace
}  // namespace axle

BENCHMARK_MAIN();
