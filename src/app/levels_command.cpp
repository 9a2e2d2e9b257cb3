/*
 * Registers the component types, opens the levels folder and prints each validation problem to
 * standard error. A folder that cannot be opened and a folder with broken scenes both end in
 * status 2.
 */
#include "app/levels_command.h"

#include <cstdio>

#include "app/all_components.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"

namespace axle {

int runLevelsCheck(const std::filesystem::path& levelsDir) {
  ComponentRegistry registry;
  registerAllComponents(registry);
  SceneLibrary library(registry);
  std::string error;
  if (!library.open(levelsDir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const auto problems = library.validateAll();
  for (const auto& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
  if (!problems.empty()) return 2;
  std::printf("%d scenes OK\n", library.sceneCount());
  return 0;
}

}  // namespace axle
