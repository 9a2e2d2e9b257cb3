// The scene loader over a whole levels folder: build.json, one scene and two prefabs, given as
// the parts of one input (see fuzz_input.h). Every scene the list names is built.
#include <cstdint>

#include "engine/scenefile/scene_library.h"
#include "fuzz_input.h"
#include "platform/world.h"
#include "probe_registry.h"

namespace {

const char* const kFiles[] = {"build.json", "a.json", "prefabs/b.json", "prefabs/c.json"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  const auto parts = fuzz::splitInput(data, size, std::size(kFiles));
  const auto levels = fuzz::scratchDir("axle-fuzz-scene") / "levels";
  std::filesystem::remove_all(levels);
  for (std::size_t i = 0; i < parts.size(); ++i) fuzz::writeFile(levels / kFiles[i], parts[i]);

  SceneLibrary library(fuzz::probeRegistry());
  std::string error;
  if (!library.open(levels, error)) {
    fuzz::requireOneLine(error);
    fuzz::require(library.sceneCount() == 0, "a refused build list opens no scene");
    return 0;
  }
  // A build list may name the same scene many times; a few builds cover every path.
  for (int i = 0; i < library.sceneCount() && i < 4; ++i) {
    World world;
    if (!library.build(i, world, error)) {
      fuzz::requireOneLine(error);
      fuzz::require(world.roots().empty(), "a refused scene adds nothing");
    }
  }
  return 0;
}
