// Frame cost in the window: a scene of 300 boxes on a ground plane under a chase-style camera,
// with a HUD, drawn by Mesa's software rasteriser. Run under Xvfb, e.g.
//   xvfb-run -a -s '-screen 0 1280x1280x24' build/bench/render_bench
// Each iteration is one whole frame: input, the engine's frame, the 3D and UI passes and a
// finished picture (glFinish, then the buffer swap). "fps" is frames per second; "game_ms"
// the engine's frame (the game, its physics) and "prepare_ms" the drawing's own CPU work
// (gathering the scene, laying out the UI), together the game's thread outside OpenGL;
// "thread_ms" all CPU time of that thread, the driver's share of the work included, and
// "cpu_ms" the CPU time of all threads (the rasteriser's too): steadier than the frame's
// wall time on a busy machine.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/all_components.h"
#include "engine/engine.h"
#include "engine/memory_settings_store.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scene_provider.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "render/game_window.h"
#include "render/scene_renderer.h"
#include "world/cameramovement.h"

namespace axle {
namespace {

constexpr int kBoxes = 300;

class BoxTrack : public SceneProvider {
 public:
  int sceneCount() const override { return 1; }
  bool build(int, World& w, std::string&) override {
    auto& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setLocalPosition({0, 6, -10});
    cam.transform().setLocalEulerAngles({20, 0, 0});
    cam.addComponent<Camera>().fieldOfView = 60;
    auto& ground = w.createObject("ground").addComponent<MeshRenderer>();
    ground.shape = "plane";
    ground.size = {14, 0, 200};
    ground.material.color = {0.5f, 0.5f, 0.55f, 1};
    for (int i = 0; i < kBoxes; ++i) {
      auto& o = w.createObject("box" + std::to_string(i));
      o.transform().setLocalPosition(
          {-5.0f + 2.5f * static_cast<float>(i % 5), 0.5f, 2.0f * static_cast<float>(i / 5)});
      o.transform().setLocalEulerAngles({0, 7.0f * static_cast<float>(i), 0});
      auto& r = o.addComponent<MeshRenderer>();
      r.material.color = {0.2f + 0.8f * static_cast<float>(i % 3) / 2, 0.3f,
                          0.9f - 0.3f * static_cast<float>(i % 4), 1};
    }
    auto& hud = w.createObject("HUD");
    auto& bar = hud.addComponent<UiImage>();
    bar.anchor = {0.5f, 0};
    bar.offset = {0, 100};
    bar.size = {800, 100};
    bar.color = {1, 0.5f, 0, 1};
    auto& text = hud.addChild("level").addComponent<UiText>();  // centred in the bar
    text.size = {800, 100};
    text.text = "LEVEL 12";
    return true;
  }
};

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Opens a window of the benchmark's size on `engine`, starts `scene`, lets it settle for ten
// frames, calls `settled`, then times whole frames (update, draw, finish, present).
template <class Settled>
void timeWindowFrames(benchmark::State& state, Engine& engine, int scene, Settled settled) {
  GameWindow window;
  std::string error;
  WindowOptions options;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  options.resizable = false;
  if (!window.open(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.setPointerSource(&window.pointer());
  engine.start(scene);
  using Clock = std::chrono::steady_clock;
  double gameMs = 0, prepareMs = 0;
  auto frame = [&] {
    const auto begin = Clock::now();
    window.beginFrame(engine);
    engine.runFrame();
    gameMs += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    window.draw(engine, 1.0f / 60, 0);
    prepareMs += window.lastPrepareMs();
  };
  for (int i = 0; i < 10; ++i) {  // the scene loads, buffers reach their size
    frame();
    window.present();
  }
  settled();
  gameMs = prepareMs = 0;
  const double threadBegin = cpuMs(CLOCK_THREAD_CPUTIME_ID);
  const double processBegin = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    frame();
    glFinish();
    window.present();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["thread_ms"] = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadBegin) / frames;
  state.counters["cpu_ms"] = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBegin) / frames;
  state.counters["game_ms"] = gameMs / frames;
  state.counters["prepare_ms"] = prepareMs / frames;
  // To see what was measured: AXLE_BENCH_SCREENSHOT=frame.png writes the last frame.
  if (const char* shot = std::getenv("AXLE_BENCH_SCREENSHOT")) {
    window.draw(engine, 1.0f / 60, 0);
    writePng(window.capture(), shot + std::to_string(state.range(0)) + ".png", error);
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pixels_w"] = window.pixelWidth();
  state.counters["pixels_h"] = window.pixelHeight();
  engine.setPointerSource(nullptr);
}

void BM_WindowFrame(benchmark::State& state) {
  if (!GameWindow::displayAvailable()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  BoxTrack scenes;
  Engine engine;  // headless: the same frames every run
  engine.setSceneProvider(&scenes);
  timeWindowFrames(state, engine, 0, [] {});
}

// Level 10 as the game shows it, racing (the car starts; no finger), in a phone-sized window.
void BM_LevelWindowFrame(benchmark::State& state) {
  if (!GameWindow::displayAvailable()) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  ComponentRegistry registry;
  registerAllComponents(registry);
  SceneLibrary library(registry);
  std::string error;
  if (!library.open(std::filesystem::path(AXLE_SOURCE_DIR) / "levels", error))
    throw std::runtime_error(error);
  MemorySettingsStore store;
  store.writeInt("currentlevel", 9);
  BulletPhysics physics;
  Engine engine;
  engine.setSceneProvider(&library);
  engine.setPhysics(&physics);
  engine.setSettings(&store);
  timeWindowFrames(state, engine, 9, [&] {
    if (cameramovement* c = mainCameraMovement(engine)) c->start = true;
  });
}
BENCHMARK(BM_LevelWindowFrame)->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The 1280 x 720 window shows the portrait canvas letterboxed (405 x 720 of 3D); the portrait
// 720 x 1280 window fills with it.
BENCHMARK(BM_WindowFrame)->Args({1280, 720})->Args({720, 1280})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace axle

BENCHMARK_MAIN();
