// A scene run for a few frames: one scene file and a prefab (the parts of one input, see
// fuzz_input.h), built by the engine with physics and stepped. Whatever the file holds, the
// frames end (animators, physics and all) and a refused scene is one line.
#include <cstdint>

#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/physics_components.h"
#include "engine/scenefile/scene_library.h"
#include "fuzz_input.h"
#include "probe_registry.h"

namespace {

const char* const kFiles[] = {"a.json", "prefabs/b.json"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  const auto parts = fuzz::splitInput(data, size, std::size(kFiles));
  const auto levels = fuzz::scratchDir("axle-fuzz-frames") / "levels";
  std::filesystem::remove_all(levels);
  fuzz::writeFile(levels / "build.json", R"({"scenes": ["a.json"]})");
  for (std::size_t i = 0; i < parts.size(); ++i) fuzz::writeFile(levels / kFiles[i], parts[i]);

  SceneLibrary library(fuzz::probeRegistry(&registerPhysicsComponents));
  std::string error;
  if (!library.open(levels, error)) return 0;
  BulletPhysics physics;
  Engine engine;
  engine.setSceneProvider(&library);
  engine.setPhysics(&physics);
  engine.setLogSink([](std::string_view line) { fuzz::requireOneLine(line); });
  engine.start(0);
  engine.runFrames(6);
  if (engine.activeSceneIndex() < 0) fuzz::requireOneLine(engine.loadError());
  return 0;
}
