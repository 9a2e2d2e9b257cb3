// The level scenes of a levels/ folder, in the order of levels/build.json (a scene's build
// index is its position there). Each scene file is read, parsed and expanded once, on its
// first build, and kept as a SceneDecl; every build makes fresh objects from it. The file
// format is docs/scene-format.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_provider.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/document_cache.h"
#include "engine/scenefile/levels_dir.h"
#include "engine/scenefile/scene_decl.h"
#include "engine/scenefile/scene_expander.h"

namespace axle {

class SceneLibrary final : public SceneProvider {
 public:
  explicit SceneLibrary(const ComponentRegistry& registry) : registry_(registry) {}

  // Reads `levelsDir`/build.json. On failure returns false with a one-line `error` and holds
  // no scenes.
  bool open(const std::filesystem::path& levelsDir, std::string& error);

  int sceneCount() const override { return static_cast<int>(scenes_.size()); }
  bool build(int buildIndex, World& world, std::string& error) override;
  // The scene file as error lines name it (the levels folder as given, then the file).
  std::filesystem::path scenePath(int buildIndex) const;

  // Builds every scene once into a scratch world (running no hook) and runs the registered
  // rules that apply to it: one line per problem, each starting with the file it is in and
  // ending with the rule that found it, "level03.json: finish: no trigger (rule: finish line)"
  // (a registry conflict or a broken prefab once); empty when all is well.
  std::vector<std::string> validateAll() const;

 private:
  struct Scene {
    std::filesystem::path file;  // canonical
    std::string name;            // as error lines show it
  };

  bool buildInto(int buildIndex, World& world, std::string& error) const;
  const SceneDecl& decl(int buildIndex) const;

  const ComponentRegistry& registry_;
  LevelsDir dir_;
  std::vector<Scene> scenes_;
  mutable DocumentCache docs_;
  mutable PrefabCache prefabs_;  // points into docs_
  mutable std::vector<std::unique_ptr<SceneDecl>> decls_;
};

}  // namespace axle
