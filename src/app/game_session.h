// One whole game run, wired from options: the engine, the level scenes, physics, the settings
// store and the SDK stand-ins. `axle sim` and `axle play` both run through it.
//
//   GameSession session;
//   std::string error;
//   if (!session.open(options, error)) { print error; exit(session.levelsRejected() ? 2 : 1); }
//   while (...) session.engine().runFrame(dt);
//   session.shutdown();
//
// open() checks everything before anything runs: the ad mode, then every level scene (built
// once, with every layout rule: SceneLibrary::validateAll), then the data directory and the store. A failure
// leaves the store and the data directory untouched. The level check is skipped when the data
// directory's check record (engine/scenefile/check_record.h) says this same program passed it
// over these same files; a run that checked writes that record (not a run of one chosen level).
// Every scene load runs the layout rules on what it builds, so a stale record cannot let a
// broken scene in. On success build index 0 is requested; it is built by
// the first frame, and the level controller moves on to the stored level from there.
//
// The store is flushed at the end of every frame in which it changed and by shutdown(); a run
// of one chosen level (SessionOptions::level) plays on a copy and flushes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/store/settings_file.h"

namespace axle {

class BulletPhysics;
class ComponentRegistry;
class Engine;
class FileSettingsStore;
class JsonlAnalytics;
class LocalAdNetwork;
class LocalHaptics;
class LocalSocialNetwork;
class MemorySettingsStore;
class RecordingAnalytics;
class SceneLibrary;

struct SessionOptions {
  std::filesystem::path dataDir;    // empty: $XDG_DATA_HOME/axle, else ~/.local/share/axle
  std::filesystem::path levelsDir;  // holds build.json
  std::uint64_t seed = 1;
  std::string ads = "fill";          // local ad network mode: fill, nofill, fail, close
  bool headless = true;              // fixed 1/60 s frames; false: real time (the window)
  std::filesystem::path eventsFile;  // empty: events.jsonl in the data directory
  bool checkLevels = true;           // false: the caller has checked the levels already
  // Level scenes opened (and checked) by the caller, for sessions it runs one after another on
  // one thread: parsed and expanded once for all of them. Null: the session opens `levelsDir`.
  SceneLibrary* levels = nullptr;
  // 1 to the number of scenes: open that level directly, on a copy of the stored progress in
  // memory whose "currentlevel" is level - 1; nothing is written to the data directory (events
  // only to `eventsFile` when one is given). 0: the stored level, as the app does.
  int level = 0;
  // Fresh progress held in memory from the start, as on a first launch; nothing is written to
  // the data directory (the balance report's runs, which only read the race).
  bool inMemory = false;
  // A replay of a recorded play: the run starts from the progress the play started from, held
  // in memory (nothing is written to the data directory, as with `level`), and only on the level
  // files the play ran on (their identity, levelFilesIdentity).
  struct Replay {
    std::string name;  // how errors name the recording (its file)
    std::string levels;
    SettingsValues progress;
  };
  std::optional<Replay> replay;
};

class GameSession {
 public:
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // False with the lines to print in `error` (several lines when scenes are broken; none when
  // the stored progress cannot be used, which the store has reported itself).
  bool open(const SessionOptions& options, std::string& error);
  // The last open() failed because of the level files (the command then exits with 2).
  bool levelsRejected() const { return levelsRejected_; }
  // The last open() failed because of what the options asked for (a usage error).
  bool optionsRejected() const { return optionsRejected_; }

  Engine& engine() { return *engine_; }
  BulletPhysics& physics() { return *physics_; }
  FileSettingsStore& store() { return *store_; }
  LocalAdNetwork& ads() { return *ads_; }
  LocalSocialNetwork& social() { return *social_; }
  LocalHaptics& haptics() { return *haptics_; }
  // Every analytics report of the run, in order (also written to the events file).
  const RecordingAnalytics& events() const { return *events_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The identity of the level files the run plays (levelFilesIdentity); empty when the caller
  // had them checked already (SessionOptions::checkLevels false).
  const std::string& levelsIdentity() const { return levelsIdentity_; }
  // The stored progress as the run started from it.
  const SettingsValues& startProgress() const { return startProgress_; }

  // The state dump with the stand-ins' records under "services".
  nlohmann::ordered_json dump();
  // The final flush of the store. False when it could not be written (already reported).
  bool shutdown();

 private:
  // Checks the levels unless the record at `recordFile` vouches for them; `record` is then
  // set to the record a passed check earns (nullopt when there is none to write).
  bool openLevels(const SessionOptions& options, const std::filesystem::path& recordFile,
                  std::optional<std::string>& record, std::string& error);
  bool openData(const SessionOptions& options, std::string& error);
  bool openCopy(const SessionOptions& options, std::string& error);
  bool openEvents(const std::filesystem::path& file, std::string& error);
  void wire(const SessionOptions& options);

  std::unique_ptr<ComponentRegistry> registry_;
  std::unique_ptr<SceneLibrary> library_;  // when the session opened the levels itself
  SceneLibrary* levels_ = nullptr;         // the levels it plays
  std::unique_ptr<BulletPhysics> physics_;
  std::unique_ptr<FileSettingsStore> store_;
  std::unique_ptr<MemorySettingsStore> copy_;  // the progress of a chosen level's run
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<LocalAdNetwork> ads_;
  std::unique_ptr<LocalSocialNetwork> social_;
  std::unique_ptr<LocalHaptics> haptics_;
  std::unique_ptr<JsonlAnalytics> jsonl_;
  std::unique_ptr<RecordingAnalytics> events_;
  std::filesystem::path dataDir_;
  std::string levelsIdentity_;
  SettingsValues startProgress_;
  bool levelsRejected_ = false;
  bool optionsRejected_ = false;
};

}  // namespace axle
