#include "app/game_session.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/all_components.h"
#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "engine/printable.h"
#include "engine/scenefile/check_record.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "engine/scenefile/state_dump.h"
#include "engine/sdk/ad_settings.h"
#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/local_haptics.h"
#include "engine/sdk/local_social_network.h"
#include "engine/sdk/recording_analytics.h"
#include "engine/sdk/services_record.h"
#include "engine/store/atomic_file.h"
#include "engine/store/data_dir.h"
#include "engine/store/file_settings_store.h"
#include "engine/store/settings_file.h"
#include "engine/text_file.h"

namespace axle {

namespace {

void printLine(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() {
  // The scene's components may still call the services while they are torn down.
  engine_.reset();
}

bool GameSession::open(const SessionOptions& options, std::string& error) {
  levelsRejected_ = false;
  optionsRejected_ = false;
  if (!AdMode::parse(options.ads)) {
    error = "unknown ads mode \"" + options.ads + "\" (expected fill, nofill, fail or close)";
    return false;
  }
  // Found once for the check record, the store and the events; a data directory that cannot be
  // found is reported after the levels, as the store and events need it.
  std::string dataDirError;
  dataDir_ = options.dataDir;
  if (dataDir_.empty()) {
    const auto dir = defaultDataDir(processEnvLookup(), dataDirError);
    dataDir_ = dir ? *dir : std::filesystem::path();
  }
  const std::filesystem::path recordFile = dataDir_.empty() ? dataDir_ : dataDir_ / kCheckRecordFile;
  std::optional<std::string> record;
  if (!openLevels(options, recordFile, record, error)) {
    levelsRejected_ = true;
    return false;
  }
  if (options.replay && options.replay->levels != levelsIdentity_) {
    error = options.replay->name + ": recorded on other level files (levels " + options.replay->levels +
            "; " + options.levelsDir.string() + " holds levels " + levelsIdentity_ +
            "): replay it with --levels naming the files it was played on";
    return false;
  }
  if (options.level != 0 && (options.level < 1 || options.level > levels_->sceneCount())) {
    error = "--level " + std::to_string(options.level) + ": expected a level from 1 to " +
            std::to_string(levels_->sceneCount());
    optionsRejected_ = true;
    return false;
  }
  if (dataDir_.empty()) {
    error = dataDirError;
    return false;
  }
  const bool inMemory = options.level || options.replay || options.inMemory;
  if (!(inMemory ? openCopy(options, error) : openData(options, error))) return false;
  startProgress_ = copy_ ? copy_->values() : store_->values();
  wire(options);
  // A designer's run of one level and a replay write nothing, not even this. The record only
  // saves the next start a check, so failing to write it is no fault of the run.
  std::string ignored;
  if (record && !inMemory) replaceFileAt(store_->folderFd(), kCheckRecordFile, *record, recordFile, ignored);
  engine_->start(options.level ? options.level - 1 : 0);
  return true;
}

bool GameSession::openLevels(const SessionOptions& options, const std::filesystem::path& recordFile,
                             std::optional<std::string>& record, std::string& error) {
  if (options.levels) {
    levels_ = options.levels;
    return true;
  }
  registry_ = std::make_unique<ComponentRegistry>();
  registerAllComponents(*registry_);
  library_ = std::make_unique<SceneLibrary>(*registry_);
  levels_ = library_.get();
  if (!library_->open(options.levelsDir, error)) return false;
  if (!options.checkLevels) return true;
  // What this same program found good in these same files it need not check again.
  const std::optional<std::string> program = programBuildId();
  if (program && !recordFile.empty()) {
    const TextFile text = readTextFile(recordFile);
    const std::optional<CheckRecord> last = text.ok ? decodeCheckRecord(text.text) : std::nullopt;
    // The scene the session starts on is expanded while its files are hashed.
    if (last && library_->matches(*last, *program, options.level ? options.level - 1 : 0)) {
      levelsIdentity_ = levelFilesIdentity(last->files);
      return true;
    }
  }
  const std::vector<std::string> problems = library_->validateAll();
  if (problems.empty()) {
    const auto passed = library_->passedCheck(program.value_or(""));
    if (passed) levelsIdentity_ = levelFilesIdentity(passed->files);
    if (passed && program && !recordFile.empty()) record = encodeCheckRecord(*passed);
    return true;
  }
  error.clear();
  for (const auto& line : problems) error += (error.empty() ? "" : "\n") + line;
  return false;
}

bool GameSession::openData(const SessionOptions& options, std::string& error) {
  store_ = std::make_unique<FileSettingsStore>(dataDir_);
  if (store_->load() == FileSettingsStore::LoadResult::Unreadable) {
    error.clear();  // the store has said why, in one line
    return false;
  }
  // The folder is this process's now: what a killed start left of a record write can go.
  removeStaleTemporaries(store_->folderFd(), kCheckRecordFile);
  engine_ = std::make_unique<Engine>(EngineOptions{.seed = options.seed, .headless = options.headless});
  return openEvents(options.eventsFile.empty() ? dataDir_ / "events.jsonl" : options.eventsFile, error);
}

// The stored progress as it is (or as a replayed play found it), read without the folder's lock
// and never written back: a designer's run of one level and a replay leave the player's
// progress alone. A file that cannot be used is reported and the run starts from first-launch
// values, as a run held in memory from the start does.
bool GameSession::openCopy(const SessionOptions& options, std::string& error) {
  SettingsValues values;
  if (options.replay) {
    values = options.replay->progress;
  } else if (!options.inMemory) {
    const auto file = dataDir_ / FileSettingsStore::kFileName;
    const TextFile text = readTextFile(file);
    std::string why = text.why;
    if ((text.ok && !decodeSettings(text.text, values, why)) || (!text.ok && !text.missing))
      printLine(printable(file.string() + ": " + why + "; this run starts from first-launch values"));
  }
  if (options.level) values["currentlevel"] = options.level - 1;
  copy_ = std::make_unique<MemorySettingsStore>();
  copy_->replaceAll(std::move(values));
  engine_ = std::make_unique<Engine>(EngineOptions{.seed = options.seed, .headless = options.headless});
  return options.eventsFile.empty() || openEvents(options.eventsFile, error);
}

bool GameSession::openEvents(const std::filesystem::path& eventsFile, std::string& error) {
  // As for --state: a file goes into a folder that is there, none is made for it.
  std::error_code ec;
  if (eventsFile.has_parent_path() && !std::filesystem::is_directory(eventsFile.parent_path(), ec)) {
    error =
        printable(eventsFile.string() + ": cannot write: no directory " + eventsFile.parent_path().string());
    return false;
  }
  jsonl_ = std::make_unique<JsonlAnalytics>(*engine_, eventsFile);
  if (!jsonl_->ok()) {
    error = jsonl_->error();
    return false;
  }
  return true;
}

void GameSession::wire(const SessionOptions& options) {
  Engine& e = *engine_;
  physics_ = std::make_unique<BulletPhysics>();
  LocalAdTiming timing;
  timing.autoClose = options.headless;
  ads_ = std::make_unique<LocalAdNetwork>(e, *AdMode::parse(options.ads), timing);
  social_ = std::make_unique<LocalSocialNetwork>(e);
  haptics_ = std::make_unique<LocalHaptics>();
  events_ = std::make_unique<RecordingAnalytics>(&e, jsonl_.get());

  const AdSettings adSettings = AdSettings::load(dataDir_);
  if (!adSettings.ok()) printLine(adSettings.error());

  e.setSceneProvider(levels_);
  e.setPhysics(physics_.get());
  if (copy_) {
    e.setSettings(copy_.get());
  } else {
    e.setSettings(store_.get());
  }
  e.setAnalytics(events_.get());
  e.setAds(ads_.get());
  // The window draws a full-screen ad over the game; headless runs have it just the same.
  e.setCover([ads = ads_.get()] { return ads->fullScreenAdUp(); });
  e.setAdConfig(adSettings.config());
  e.setSocial(social_.get());
  e.setHaptics(haptics_.get());
  if (store_) e.addEndOfFrameTask([store = store_.get()] { store->flush(); });
}

nlohmann::ordered_json GameSession::dump() {
  nlohmann::ordered_json state = dumpState(*engine_);
  state["services"] = servicesRecord(ads_.get(), social_.get(), haptics_.get());
  return state;
}

bool GameSession::shutdown() { return !store_ || store_->flush(); }

}  // namespace axle
