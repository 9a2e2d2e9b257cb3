// Turns a scene file into a SceneDecl: reads every object, includes prefabs (nested ones
// too), applies their overrides and checks every key and value it can without making
// objects. Component fields are type-checked later, when SceneBuilder sets them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/document_cache.h"
#include "engine/scenefile/levels_dir.h"
#include "engine/scenefile/scene_decl.h"

namespace axle {

class SceneExpander {
 public:
  SceneExpander(const ComponentRegistry& registry, const LevelsDir& dir, DocumentCache& docs)
      : registry_(registry), dir_(dir), docs_(docs) {}

  // Throws a SceneFault at the first fault, in the scene or in a prefab it includes.
  SceneDecl expand(const SourceFile& scene);

 private:
  ObjectDecl readObject(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectDecl readInstance(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectDecl readPrefab(const nlohmann::json& path, const Origin& at, int depth);
  void readPose(ObjectDecl& node, const nlohmann::json& v, const Origin& at);
  ComponentDecl readComponent(const nlohmann::json& v, const Origin& at, int scope);
  void readComponents(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope);
  void readChildren(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope, int depth);
  void applyOverrides(ObjectDecl& root, const std::string& prefab, const nlohmann::json& overrides,
                      const Origin& at, int scope);
  void applyOverride(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope);

  const ComponentRegistry& registry_;
  const LevelsDir& dir_;
  DocumentCache& docs_;
  std::vector<std::filesystem::path> including_;  // the prefab files being read, outermost first
  std::vector<InstancePaths> instances_;
  int objects_ = 0;
};

}  // namespace axle
