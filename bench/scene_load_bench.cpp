// Load time of a generated 1,000-object scene file: read, parse, expand and build (what a
// player waits for when a level starts), and a rebuild from the cached parse (a level retry).
// Then the pieces of a start-up on the repository's levels: the full check of every scene,
// the look at the files a check record vouches for, the parse of the largest prefab and the
// first scene's build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/all_components.h"
#include "engine/json_text.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "engine/text_file.h"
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

const fs::path kLevels = fs::path(AXLE_SOURCE_DIR) / "levels";

void BM_CheckAllLevels(benchmark::State& state) {
  ComponentRegistry registry;
  registerAllComponents(registry);
  for (auto _ : state) {
    SceneLibrary library(registry);
    std::string error;
    if (!library.open(kLevels, error) || !library.validateAll().empty()) state.SkipWithError("levels broken");
  }
}
BENCHMARK(BM_CheckAllLevels)->Unit(benchmark::kMillisecond);

void BM_CheckRecordMatches(benchmark::State& state) {
  ComponentRegistry registry;
  registerAllComponents(registry);
  SceneLibrary checked(registry);
  std::string error;
  if (!checked.open(kLevels, error) || !checked.validateAll().empty()) state.SkipWithError("levels broken");
  const auto record = checked.passedCheck("bench");
  state.counters["files"] = record ? static_cast<double>(record->files.size()) : 0;
  for (auto _ : state) {
    SceneLibrary library(registry);
    if (!library.open(kLevels, error) || !record || !library.matches(*record, "bench"))
      state.SkipWithError("record not trusted");
  }
}
BENCHMARK(BM_CheckRecordMatches)->Unit(benchmark::kMicrosecond);

void BM_ParseCarPrefab(benchmark::State& state) {
  const TextFile text = readTextFile(kLevels / "prefabs" / "main_car.json");
  for (auto _ : state) {
    JsonText parsed = parseJsonText(text.text);
    if (!parsed.ok) state.SkipWithError(parsed.reason.c_str());
    benchmark::DoNotOptimize(parsed.value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.text.size()));
}
BENCHMARK(BM_ParseCarPrefab)->Unit(benchmark::kMicrosecond);

void BM_BuildFirstLevel(benchmark::State& state) {
  ComponentRegistry registry;
  registerAllComponents(registry);
  for (auto _ : state) {
    SceneLibrary library(registry);
    std::string error;
    World world;
    if (!library.open(kLevels, error) || !library.build(0, world, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(world.roots().data());
  }
}
BENCHMARK(BM_BuildFirstLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
