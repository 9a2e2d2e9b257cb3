// Load time of a generated 1,000-object scene file: read, parse, expand and build (what a
// player waits for when a level starts), and a rebuild from the cached parse (a level retry).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using namespace axle;

constexpr int kGroups = 100;  // each a root with 9 children: 1,000 objects

// Groups of a root with nine children, each with a renderer; every group has a text and an
// animator whose track targets a child, half of the groups come from a prefab.
fs::path writeLevels() {
  const fs::path dir = fs::temp_directory_path() / "axle_scene_load_bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "prefabs");
  std::ofstream(dir / "build.json") << R"({"scenes": ["big.json"]})";
  auto child = [](int i) {
    return R"({"name": "part)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
           R"(, 0.5, 2], "rotation": [0, 15, 0], "components": [{"type": "MeshRenderer", "fields": {"shape": "box",
           "size": [1, 0.5, 2], "material": {"name": "red", "color": [1, 0, 0, 1]}}}]})";
  };
  std::string children;
  for (int i = 0; i < 9; ++i) children += (i ? "," : "") + child(i);
  const std::string components = R"([{"type": "UiText", "fields": {"text": "LEVEL 1", "size": [300, 80]}},
      {"type": "Animator", "fields": {"defaultState": "idle", "states": [{"name": "idle", "loop": true,
       "tracks": [{"target": "part0", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}]}]}}])";
  std::ofstream(dir / "prefabs" / "group.json") << R"({"object": {"name": "group", "components": )" +
                                                       components + R"(, "children": [)" + children + "]}}";
  std::string objects;
  for (int g = 0; g < kGroups; ++g) {
    objects += g ? "," : "";
    if (g % 2) {
      objects += R"({"prefab": "prefabs/group.json", "name": "g)" + std::to_string(g) +
                 R"(", "position": [0, 0, )" + std::to_string(g * 10) +
                 R"(], "overrides": {"part3": {"active": false}}})";
    } else {
      objects += R"({"name": "g)" + std::to_string(g) + R"(", "components": )" + components +
                 R"(, "children": [)" + children + "]}";
    }
  }
  std::ofstream(dir / "big.json") << R"({"objects": [)" + objects + "]}";
  return dir;
}

void BM_LoadSceneFile(benchmark::State& state) {
  const fs::path dir = writeLevels();
  ComponentRegistry registry;
  registry.registerBuiltins();
  for (auto _ : state) {
    SceneLibrary library(registry);
    std::string error;
    World world;
    if (!library.open(dir, error) || !library.build(0, world, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(world.roots().data());
  }
  state.counters["objects"] = kGroups * 10;
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

void BM_RebuildCachedScene(benchmark::State& state) {
  const fs::path dir = writeLevels();
  ComponentRegistry registry;
  registry.registerBuiltins();
  SceneLibrary library(registry);
  std::string error;
  if (!library.open(dir, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    World world;
    if (!library.build(0, world, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(world.roots().data());
  }
  state.counters["objects"] = kGroups * 10;
  fs::remove_all(dir);
}
BENCHMARK(BM_RebuildCachedScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
