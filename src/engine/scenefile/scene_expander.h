// Turns a scene file into a SceneDecl: reads every object, includes prefabs (nested ones
// too), applies their overrides and checks every key and value it can without making
// objects. Component fields are type-checked later, when SceneBuilder sets them.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/document_cache.h"
#include "engine/scenefile/levels_dir.h"
#include "engine/scenefile/scene_decl.h"

namespace axle {

// A prefab file as it expands before any includer's overrides, kept so the next include of it
// (in this scene or another) is a copy instead of a second read and check. Object ids and
// instance numbers are those of the expansion kept; a copy shifts them.
struct PrefabExpansion {
  bool kept = false;  // false: expanded once and only noted, nothing below is set
  ObjectDecl root;
  int firstId = 0;
  int objects = 0;
  int colliders = 0;
  int bodies = 0;
  int firstInstance = 0;
  std::vector<InstanceDecl> instances;
  int height = 0;            // levels of objects below the root
  std::size_t includes = 0;  // levels of includes below this one
};
// By canonical path (normal, so equal files have equal strings).
using PrefabCache = std::map<std::string, PrefabExpansion, std::less<>>;

class SceneExpander {
 public:
  // `prefabs`, when given, keeps expanded prefabs across expansions; its documents must stay
  // in `docs` as long as it does. A prefab is kept at its first expansion when `keepFirst` (many
  // scenes are about to be expanded), otherwise at its second: keeping is a copy of the whole
  // tree, which a start that builds one scene would make for nothing.
  SceneExpander(const ComponentRegistry& registry, const LevelsDir& dir, DocumentCache& docs,
                PrefabCache* prefabs = nullptr, bool keepFirst = true)
      : registry_(registry), dir_(dir), docs_(docs), prefabs_(prefabs), keepFirst_(keepFirst) {}

  // Throws a SceneFault at the first fault, in the scene or in a prefab it includes.
  SceneDecl expand(const SourceFile& scene);

 private:
  // A scene's list of roots (or an included scene piece's): objects, prefab instances and includes.
  void readRoots(const nlohmann::json& objects, const Origin& at, std::vector<ObjectDecl>& roots);
  void readInclude(const nlohmann::json& v, const Origin& at, std::vector<ObjectDecl>& roots);
  ObjectDecl readObject(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectDecl readInstance(const nlohmann::json& v, const Origin& at, int scope, int depth);
  ObjectDecl readPrefab(const nlohmann::json& path, const Origin& at, int depth);
  ObjectDecl expandPrefab(const std::filesystem::path& file, std::string_view relative, int depth);
  // The cached document at `file`, read when it is not cached yet.
  const SourceFile& document(const std::filesystem::path& file, std::string_view relative);
  // Whether `file` is among the prefab files being read.
  bool including(const std::filesystem::path& file) const;
  // A copy of a kept expansion, or nothing when limits it was checked against might be crossed here.
  std::optional<ObjectDecl> copyPrefab(const std::filesystem::path& file, int depth);
  void readPose(ObjectDecl& node, const nlohmann::json& v, const Origin& at);
  ComponentDecl readComponent(const nlohmann::json& v, const Origin& at, int scope);
  void readComponents(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope);
  void readChildren(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope, int depth);
  void applyOverrides(ObjectDecl& root, const std::string& prefab, const nlohmann::json& overrides,
                      const Origin& at, int scope, std::size_t firstInstance);
  // Lists the paths of the instances from `firstInstance` on (those of the prefab under `root`)
  // under the names they have now, before an override renames objects in them.
  void listPaths(const ObjectDecl& root, std::size_t firstInstance);
  void applyOverride(ObjectDecl& node, const nlohmann::json& v, const Origin& at, int scope);

  const ComponentRegistry& registry_;
  const LevelsDir& dir_;
  DocumentCache& docs_;
  PrefabCache* prefabs_;
  bool keepFirst_;
  int deepest_ = 0;                                      // deepest object level read so far
  std::size_t deepestIncludes_ = 0;                      // longest include chain met so far
  std::vector<const std::filesystem::path*> including_;  // the prefab files being read, outermost first
  std::vector<InstanceDecl> instances_;
  int objects_ = 0;
  int colliders_ = 0;
  int bodies_ = 0;
};

}  // namespace axle
