// The settings store of local runs: the values live in memory (MemorySettingsStore) and in
// `settings.json` in the data directory (format: settings_file.h).
//
// - peek() reads without the lock and writes nothing, for commands that only look.
// - load() first takes the data folder's lock (folder_lock.h): while another process holds
//   it, load() waits briefly, then refuses (Unreadable, one line) and the store never writes.
// - load() reads the file once at start. No file is a first launch. A corrupt file is renamed
//   aside to `settings.json.corrupt-<UTC timestamp>`, reported once, and the store starts
//   empty (first-launch values); the corrupt file itself is never written over.
// - flush() writes the file atomically (atomic_file.h) when the values differ from what the
//   file holds; the session calls it at the end of every frame and at exit, so a frame that
//   changed nothing writes nothing. A failed write is reported once and retried at the next
//   flush.
// - Every read and write of the file is relative to the locked folder, open since load(): a
//   folder renamed away meanwhile keeps getting the saves, not a new one of the old name. A
//   settings.json that is a symbolic link is refused (never read through, never replaced).
// - Floats that are not finite, and keys that are not UTF-8 or hold a control character, are
//   refused with one line and
//   nothing stored (JSON cannot hold them, and a file that cannot be read back would cost the
//   player their progress).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/memory_settings_store.h"
#include "engine/store/folder_lock.h"
#include "engine/store/settings_file.h"

namespace axle {

class FileSettingsStore final : public MemorySettingsStore {
 public:
  static constexpr std::string_view kFileName = "settings.json";
  static constexpr std::string_view kCorruptSuffix = ".corrupt-";
  static constexpr std::chrono::milliseconds kDefaultLockWait{2000};
  // Where warnings go, one line each (default: standard error).
  using Reporter = std::function<void(std::string_view)>;

  explicit FileSettingsStore(std::filesystem::path dataDir, Reporter report = {},
                             std::chrono::milliseconds lockWait = kDefaultLockWait);

  enum class LoadResult {
    FirstLaunch,  // no file yet
    Loaded,
    SetAside,    // the file was corrupt; it now has a new name and the store is empty
    Unreadable,  // the folder is another process's, or the file cannot be read or set aside;
                 // reported in one line, and the store never writes
  };
  LoadResult load();
  // Reads the file of `dataDir` without the folder's lock and without changing anything: the
  // file is only ever replaced whole (rename), so a running game's file reads as before or
  // after its last write. Loaded or FirstLaunch with `out` filled; Unreadable with `why` for a
  // file that cannot be read or is corrupt (left where it is for the next game to set aside).
  static LoadResult peek(const std::filesystem::path& dataDir, SettingsValues& out, std::string& why);
  // Writes the values if they differ from the file's. False (reported once) on failure.
  bool flush();
  // Removes every key and writes the empty store at once.
  bool reset();

  void writeInt(std::string_view key, int value) override;
  void writeFloat(std::string_view key, float value) override;
  // Whether `key` can be stored; false with the reason.
  static bool acceptsKey(std::string_view key, std::string& why);

  const std::filesystem::path& file() const { return file_; }
  // The data folder while load() holds its lock (-1 otherwise): other files of the folder are
  // written relative to it, so they go where the lock is.
  int folderFd() const { return lock_.folderFd(); }
  // The name the corrupt file was given by the last load (empty when none).
  const std::filesystem::path& setAsidePath() const { return setAside_; }

 private:
  bool setAsideCorrupt(const std::string& why);
  bool write();
  bool refusesKey(std::string_view key);
  LoadResult unreadable(const std::string& line);

  std::filesystem::path file_;
  Reporter report_;
  std::chrono::milliseconds lockWait_;
  FolderLock lock_;
  std::string savedText_;  // what the file holds
  std::filesystem::path setAside_;
  bool writable_ = true;
  bool failing_ = false;
};

}  // namespace axle
