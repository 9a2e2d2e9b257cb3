#include "engine/scenefile/scene_library.h"

#include <algorithm>
#include <unordered_set>

#include "engine/engine_key.h"
#include "engine/scenefile/scene_builder.h"
#include "engine/scenefile/scene_expander.h"
#include "engine/scenefile/value_reader.h"
#include "platform/component_index.h"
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
  passed_ = false;
  LevelsDir dir;
  if (!dir.open(levelsDir, error)) return false;
  std::vector<Scene> scenes;
  std::optional<std::filesystem::path> listFile;
  try {
    std::string why;
    const std::filesystem::path* listed = dir.resolve(kBuildList, why);
    if (!listed) throw SceneFault(dir.displayName(kBuildList) + ": " + why);
    listFile = *listed;
    const SourceFile& list = docs_.load(*listFile, dir.displayName(kBuildList));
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
    docs_.clear();
    return false;
  }
  // The build list is read once; only its hash stays, for the check record.
  docs_.forget(*listFile);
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
    SceneExpander expander(registry_, dir_, docs_, &prefabs_, checkingAll_);
    cached = std::make_unique<SceneDecl>(expander.expand(file));
  }
  if (!checkingAll_) keepRecent(buildIndex);
  return *cached;
}

// A session goes from scene to scene: only the scene built last and the one built before it
// (the menu, or the level being replayed) keep their expansion and their file, so a long
// session holds two scenes however many it has played.
void SceneLibrary::keepRecent(int buildIndex) const {
  if (recent_[0] != buildIndex) {
    recent_[1] = recent_[0];
    recent_[0] = buildIndex;
  }
  for (std::size_t i = 0; i < decls_.size(); ++i) {
    const int index = static_cast<int>(i);
    if (!decls_[i] || index == recent_[0] || index == recent_[1]) continue;
    decls_[i].reset();
    const std::filesystem::path& file = scenes_[i].file;
    if (!prefabs_.contains(file.native())) docs_.forget(file);  // unless a kept prefab points into it
  }
}

// Each line names the scene, the object and the fault, and the rule that found it.
void SceneLibrary::runRules(const std::string& name, World& scene, std::vector<std::string>& problems) const {
  // The rules only read the scene: its components are listed once for all their scans.
  const ComponentIndex index(scene);
  scene.pinIndex(&index);
  struct Unpin {
    World& scene;
    ~Unpin() { scene.pinIndex(nullptr); }
  } unpin{scene};
  const std::vector<std::string_view> types = componentTypesIn(scene);
  for (const auto& rule : registry_.rules()) {
    if (!rule.appliesTo(types)) continue;
    std::vector<std::string> found;
    rule.rule(scene, found);
    for (auto& line : found) problems.push_back(name + ": " + line + " (rule: " + rule.name + ")");
  }
}

void SceneLibrary::makeScene(int buildIndex, World& scene, BuiltInstances* kept) const {
  for (auto& root : SceneBuilder(decl(buildIndex), kept).build()) scene.addRoot(std::move(root));
}

bool SceneLibrary::buildInto(int buildIndex, World& world, std::vector<std::string>& problems,
                             bool rules) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    problems.push_back("scene " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  const std::string& name = scenes_[static_cast<std::size_t>(buildIndex)].name;
  World scratch;
  try {
    makeScene(buildIndex, scratch, nullptr);
  } catch (const SceneFault& fault) {
    problems.push_back(fault.what());
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A value the checks above let through; still one line, never a crash.
    problems.push_back(name + ": " + e.what());
    return false;
  }
  const std::size_t before = problems.size();
  if (rules) runRules(name, scratch, problems);
  if (problems.size() != before) return false;
  while (!scratch.roots().empty()) world.addRoot(scratch.releaseRoot(engineKey(), *scratch.roots().front()));
  return true;
}

void SceneLibrary::checkScene(int buildIndex, std::vector<std::string>& problems, BuiltInstances& kept,
                              const SceneInspector& inspect) const {
  World scratch;
  bool built = false;
  try {
    makeScene(buildIndex, scratch, &kept);
    built = true;
  } catch (const SceneFault&) {
  } catch (const nlohmann::json::exception&) {
  }
  if (!built) {
    // Faults are worded by a fresh build, whatever stood in for what.
    kept.clear();
    World fresh;
    buildInto(buildIndex, fresh, problems, true);
    return;
  }
  runRules(scenes_[static_cast<std::size_t>(buildIndex)].name, scratch, problems);
  if (inspect) inspect(buildIndex, scratch);
  kept.keep(scratch);
}

bool SceneLibrary::build(int buildIndex, World& world, std::string& error) {
  std::vector<std::string> problems;
  if (buildInto(buildIndex, world, problems, rulesOnBuild_)) return true;
  // Only the first line is shown in full; three problems end in "(and 2 more; ...".
  error = problems.front();
  if (problems.size() > 1)
    error += " (and " + std::to_string(problems.size() - 1) + " more; axle levels check lists them)";
  return false;
}

std::vector<std::string> SceneLibrary::validateAll(const SceneInspector& inspect) const {
  std::vector<std::string> problems(registry_.conflicts());
  checkingAll_ = true;
  BuiltInstances kept;
  // A scene expanded only for the check is not kept, nor its file when only it read that:
  // fifty of them would stay resident. Each goes once the next scene no longer needs what was
  // kept from it.
  struct Done {
    std::unique_ptr<SceneDecl> decl;
    const std::filesystem::path* file = nullptr;  // to forget
  } done;
  const auto release = [&](Done next) {
    done.decl.reset();
    if (done.file) docs_.forget(*done.file);
    done = std::move(next);
  };
  for (int i = 0; i < sceneCount(); ++i) {
    std::vector<std::string> found;
    auto& cached = decls_[static_cast<std::size_t>(i)];
    const std::filesystem::path& file = scenes_[static_cast<std::size_t>(i)].file;
    const bool keep = cached != nullptr;
    const bool keepFile = docs_.contains(file);
    checkScene(i, found, kept, inspect);
    release({keep ? nullptr : std::move(cached), keep || keepFile ? nullptr : &file});
    // A broken prefab shows up once, not once per scene that includes it.
    for (auto& line : found)
      if (std::find(problems.begin(), problems.end(), line) == problems.end())
        problems.push_back(std::move(line));
  }
  kept.clear();
  release({});
  checkingAll_ = false;
  passed_ = problems.empty();
  return problems;
}

// Covers the files that dir_ has resolved, each with the hash docs_ holds for it, which remains
// even after the document itself was forgotten.
std::optional<CheckRecord> SceneLibrary::passedCheck(const std::string& program) const {
  if (!passed_) return std::nullopt;
  CheckRecord record{program, {}};
  for (const auto& [relative, canonical] : dir_.resolved()) {
    const auto hash = docs_.hashOf(canonical);
    if (!hash) return std::nullopt;  // named but never read: not something the check vouched for
    record.files.push_back({relative, *hash});
  }
  return record;
}

void SceneLibrary::expandAhead(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return;
  try {
    decl(buildIndex);
  } catch (const SceneFault&) {
    // Its build reports the fault; here the files it did not read are hashed from disk.
  } catch (const nlohmann::json::exception&) {
  }
}

bool SceneLibrary::matches(const CheckRecord& record, std::string_view program, int firstScene) const {
  if (record.program != program) return false;
  const std::uint64_t mark = docs_.reads();
  expandAhead(firstScene);
  std::unordered_set<std::string> files;  // canonical paths, which are normal: equal paths read alike
  for (const auto& file : record.files) {
    std::string why;
    const auto canonical = dir_.resolve(file.relative, why);
    if (!canonical) return false;
    std::optional<std::uint64_t> hash = docs_.hashReadSince(*canonical, mark);
    if (!hash) hash = fileHash(*canonical);
    if (hash != file.hash) return false;
    files.insert(canonical->native());
  }
  // The build list and every scene it names are among them; what they include hangs off them.
  if (std::none_of(record.files.begin(), record.files.end(),
                   [](const CheckedFile& file) { return file.relative == kBuildList; }))
    return false;
  return std::all_of(scenes_.begin(), scenes_.end(),
                     [&](const Scene& scene) { return files.contains(scene.file.native()); });
}

}  // namespace axle
