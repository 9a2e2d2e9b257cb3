// The level scenes of a levels/ folder, in the order of levels/build.json (a scene's build
// index is its position there). Each scene file is read, parsed and expanded once, on its
// first build, and kept as a SceneDecl; every build makes fresh objects from it. The file
// format is docs/scene-format.md.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_provider.h"
#include "engine/scenefile/built_instances.h"
#include "engine/scenefile/check_record.h"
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
  // Builds the scene and runs the layout rules that apply to it, as validateAll() does, so a
  // broken scene is refused here too, whatever was checked before; the error is its first
  // problem line (then how many more there are).
  bool build(int buildIndex, World& world, std::string& error) override;
  // Whether build() runs the layout rules: on unless turned off, by a test that builds a lone
  // piece of a level rather than a whole one.
  void setRulesOnBuild(bool on) { rulesOnBuild_ = on; }
  // The scene file as error lines name it (the levels folder as given, then the file).
  std::filesystem::path scenePath(int buildIndex) const;

  // Builds every scene once into a scratch world (running no hook) and runs the registered
  // rules that apply to it: one line per problem, each starting with the file it is in and
  // ending with the rule that found it, "level03.json: finish: no trigger (rule: finish line)"
  // (a registry conflict or a broken prefab once); empty when all is well. `inspect`, when
  // given, is shown each scene that builds, once its rules have run.
  using SceneInspector = std::function<void(int buildIndex, const World& scene)>;
  std::vector<std::string> validateAll(const SceneInspector& inspect = {}) const;

  // What a clean validateAll() over this library read, made by `program`: every file with the
  // hash of the bytes it parsed. nullopt when no check has passed since open().
  std::optional<CheckRecord> passedCheck(const std::string& program) const;
  // Whether `record` was made by `program` and every file it names still resolves in this
  // folder to the same bytes, so validateAll() would find what it found then. Reads each file.
  // `firstScene`, when it is in the build list, is expanded first (the scene a start builds):
  // the files it reads are then read once, hashed from the bytes it parsed.
  bool matches(const CheckRecord& record, std::string_view program, int firstScene = -1) const;

 private:
  struct Scene {
    std::filesystem::path file;  // canonical
    std::string name;            // as error lines show it
  };

  // Builds scene `buildIndex` and runs the rules on it; on success moves its roots into
  // `world`. Appends one line per problem (the build fault alone when it does not build).
  bool buildInto(int buildIndex, World& world, std::vector<std::string>& problems, bool rules) const;
  // The full check's build of one scene: from the instances kept from the scene before where
  // they stand for new ones; then the rules, and what it built is kept for the next.
  void checkScene(int buildIndex, std::vector<std::string>& problems, BuiltInstances& kept,
                  const SceneInspector& inspect) const;
  // A scene's objects as its declaration makes them; throws the build's first fault.
  void makeScene(int buildIndex, World& scene, BuiltInstances* kept) const;
  void runRules(const std::string& name, World& scene, std::vector<std::string>& problems) const;
  const SceneDecl& decl(int buildIndex) const;
  void keepRecent(int buildIndex) const;
  // decl(buildIndex) when the index is in the build list, a fault left to the scene's build.
  void expandAhead(int buildIndex) const;

  const ComponentRegistry& registry_;
  LevelsDir dir_;
  std::vector<Scene> scenes_;
  mutable DocumentCache docs_;
  mutable PrefabCache prefabs_;  // points into docs_
  mutable std::vector<std::unique_ptr<SceneDecl>> decls_;
  mutable int recent_[2] = {-1, -1};  // the scenes built last, newest first
  bool rulesOnBuild_ = true;
  mutable bool passed_ = false;       // a validateAll() since open() found nothing
  mutable bool checkingAll_ = false;  // in validateAll(): every prefab will be met again
};

}  // namespace axle
