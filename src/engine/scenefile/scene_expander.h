// Turns a scene file into a SceneSpec: reads every object, includes prefabs (nested ones
// too), applies their overrides and checks every key and value it can without making
// objects. Component fields are type-checked later, when SceneBuilder sets them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/document_cache.h"
#include "engine/scenefile/levels_dir.h"
#include "engine/scenefile/scene_spec.h"

namespace axle {

class SceneExpander {
 public:
  SceneExpander(const ComponentRegistry& registry, const LevelsDir& dir, DocumentCache& docs)
      : registry_(registry), dir_(dir), docs_(docs) {}

  // Throws a SceneFault at the first fault, in the scene or in a prefab it includes.
  SceneSpec expand(const SourceFile& scene);

 private:
  ObjectSpec readObject(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectSpec readInstance(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectSpec readPrefab(const nlohmann::json& path, const Origin& at, int depth);
  void readPose(ObjectSpec& node, const nlohmann::json& v, const Origin& at);
  ComponentSpec readComponent(const nlohmann::json& v, const Origin& at, int scope);
  void readComponents(ObjectSpec& node, const nlohmann::json& v, const Origin& at, int scope);
  void readChildren(ObjectSpec& node, const nlohmann::json& v, const Origin& at, int scope, int depth);
  void applyOverrides(ObjectSpec& root, const std::string& prefab, const nlohmann::json& overrides,
                      const Origin& at, int scope);
  void applyOverride(ObjectSpec& node, const nlohmann::json& v, const Origin& at, int scope);

  const ComponentRegistry& registry_;
  const LevelsDir& dir_;
  DocumentCache& docs_;
  std::vector<std::filesystem::path> including_;  // the prefab files being read, outermost first
  std::vector<InstancePaths> instances_;
  int objects_ = 0;
};

}  // namespace axle
