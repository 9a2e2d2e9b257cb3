#include "engine/scenefile/scene_library.h"

#include <algorithm>

#include "engine/scenefile/scene_builder.h"
#include "engine/scenefile/scene_expander.h"
#include "engine/scenefile/value_reader.h"
#include "platform/world.h"

namespace axle {

namespace {
constexpr const char* kBuildList = "build.json";
}  // namespace

bool SceneLibrary::open(const std::filesystem::path& levelsDir, std::string& error) {
  scenes_.clear();
  decls_.clear();
  prefabs_.clear();
  docs_.clear();
  LevelsDir dir;
  if (!dir.open(levelsDir, error)) return false;
  std::vector<Scene> scenes;
  try {
    std::string why;
    const auto listFile = dir.resolve(kBuildList, why);
    if (!listFile) throw SceneFault(dir.displayName(kBuildList) + ": " + why);
    // The build list is read once; it does not stay in the cache.
    DocumentCache once;
    const SourceFile& list = once.load(*listFile, dir.displayName(kBuildList));
    const Origin top(&list);
    requireObject(list.json, top, "{\"scenes\": [...]}");
    checkKeys(list.json, top, {"scenes"});
    if (!list.json.contains("scenes")) fail(top, "missing \"scenes\"");
    const Json& names = list.json["scenes"];
    requireArray(names, top.at("scenes"), "an array of scene files");
    if (names.empty()) fail(top.at("scenes"), "expected at least one scene");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string relative = readString(names[i], top.at("scenes").at(i));
      const auto file = dir.resolve(relative, why);
      if (!file) fail(top.at("scenes").at(i), why);
      scenes.push_back({*file, dir.displayName(relative)});
    }
  } catch (const SceneFault& fault) {
    error = fault.what();
    return false;
  }
  dir_ = std::move(dir);
  scenes_ = std::move(scenes);
  decls_.resize(scenes_.size());
  return true;
}

std::filesystem::path SceneLibrary::scenePath(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return scenes_[static_cast<std::size_t>(buildIndex)].name;
}

const SceneDecl& SceneLibrary::decl(int buildIndex) const {
  auto& cached = decls_[static_cast<std::size_t>(buildIndex)];
  if (!cached) {
    const Scene& scene = scenes_[static_cast<std::size_t>(buildIndex)];
    const SourceFile& file = docs_.load(scene.file, scene.name);
    SceneExpander expander(registry_, dir_, docs_, &prefabs_);
    cached = std::make_unique<SceneDecl>(expander.expand(file));
  }
  return *cached;
}

bool SceneLibrary::buildInto(int buildIndex, World& world, std::string& error) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    error = "scene " + std::to_string(buildIndex) + " is not in the build list";
    return false;
  }
  std::vector<std::unique_ptr<SceneObject>> roots;
  try {
    roots = SceneBuilder(decl(buildIndex)).build();
  } catch (const SceneFault& fault) {
    error = fault.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A value the checks above let through; still one line, never a crash.
    error = scenes_[static_cast<std::size_t>(buildIndex)].name + ": " + e.what();
    return false;
  }
  for (auto& root : roots) world.addRoot(std::move(root));
  return true;
}

bool SceneLibrary::build(int buildIndex, World& world, std::string& error) {
  return buildInto(buildIndex, world, error);
}

std::vector<std::string> SceneLibrary::validateAll() const {
  std::vector<std::string> problems(registry_.conflicts());
  auto note = [&](std::string line) {
    // A broken prefab shows up once, not once per scene that includes it.
    if (std::find(problems.begin(), problems.end(), line) == problems.end())
      problems.push_back(std::move(line));
  };
  for (int i = 0; i < sceneCount(); ++i) {
    World scratch;
    std::string error;
    // A scene expanded only for the check is not kept, nor its file when only it read that:
    // fifty of them would stay resident.
    auto& cached = decls_[static_cast<std::size_t>(i)];
    const std::filesystem::path& file = scenes_[static_cast<std::size_t>(i)].file;
    const bool keep = cached != nullptr;
    const bool keepFile = docs_.contains(file);
    const bool built = buildInto(i, scratch, error);
    if (!keep) cached.reset();
    if (!keep && !keepFile) docs_.forget(file);
    if (!built) {
      note(error);
      continue;
    }
    // Each line names the scene, the object and the fault, and the rule that found it.
    for (const auto& rule : registry_.rules()) {
      if (!rule.appliesTo(scratch)) continue;
      std::vector<std::string> found;
      rule.rule(scratch, found);
      for (auto& line : found)
        note(scenes_[static_cast<std::size_t>(i)].name + ": " + line + " (rule: " + rule.name + ")");
    }
  }
  return problems;
}

}  // namespace axle
