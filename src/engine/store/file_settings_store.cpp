#include "engine/store/file_settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/printable.h"
#include "engine/store/atomic_file.h"
#include "engine/store/settings_file.h"
#include "engine/text_file.h"

namespace axle {

namespace {

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path dataDir, Reporter report,
                                     std::chrono::milliseconds lockWait)
    : file_(std::move(dataDir) / kFileName), report_(std::move(report)), lockWait_(lockWait) {
  if (!report_)
    report_ = [](std::string_view line) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
  // Paths, keys and reasons may come from a hand-edited file: each report stays one line.
  report_ = [inner = std::move(report_)](std::string_view line) { inner(printable(line)); };
}

FileSettingsStore::LoadResult FileSettingsStore::load() {
  setAside_.clear();
  writable_ = true;
  failing_ = false;
  replaceAll({});
  clearDirty();
  savedText_ = encodeSettings({});
  std::string error;
  if (!lock_.held() && !lock_.acquire(file_.has_parent_path() ? file_.parent_path() : ".", lockWait_, error))
    return unreadable(error + "; nothing will be saved");
  // Only now: a temporary of the process that held the folder may still have been in use.
  removeStaleTemporaries(lock_.folderFd(), std::string(kFileName));
  // A link would be read through, then replaced by a file of its own at the first save.
  const TextFile text = readTextFileAt(lock_.folderFd(), kFileName, kMaxTextFileBytes, true);
  if (!text.ok) {
    if (text.missing) return LoadResult::FirstLaunch;
    return unreadable(file_.string() + ": cannot read: " + text.why + "; nothing will be saved");
  }
  SettingsValues values;
  std::string why;
  if (!decodeSettings(text.text, values, why)) {
    if (!setAsideCorrupt(why)) return LoadResult::Unreadable;
    return LoadResult::SetAside;
  }
  // Compared by content, so re-writing the same values later writes nothing even when the
  // file was laid out by hand.
  savedText_ = encodeSettings(values);
  replaceAll(std::move(values));
  return LoadResult::Loaded;
}

FileSettingsStore::LoadResult FileSettingsStore::peek(const std::filesystem::path& dataDir,
                                                      SettingsValues& out, std::string& why) {
  out.clear();
  const std::filesystem::path file = dataDir / kFileName;
  const TextFile text = readTextFileAt(AT_FDCWD, file, kMaxTextFileBytes, true);
  if (!text.ok) {
    if (text.missing) return LoadResult::FirstLaunch;
    why = file.string() + ": cannot read: " + text.why;
    return LoadResult::Unreadable;
  }
  std::string fault;
  if (!decodeSettings(text.text, out, fault)) {
    out.clear();
    why = file.string() + ": corrupt (" + fault + "); left as it is, the next game start keeps it aside";
    return LoadResult::Unreadable;
  }
  return LoadResult::Loaded;
}

FileSettingsStore::LoadResult FileSettingsStore::unreadable(const std::string& line) {
  writable_ = false;
  report_(line);
  return LoadResult::Unreadable;
}

bool FileSettingsStore::setAsideCorrupt(const std::string& why) {
  const std::string base = file_.string() + std::string(kCorruptSuffix) + utcStamp();
  std::filesystem::path target = base;
  struct stat st {};
  for (int n = 2; ::fstatat(lock_.folderFd(), target.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n)
    target = base + "-" + std::to_string(n);
  const std::string name(kFileName);
  if (::renameat(lock_.folderFd(), name.c_str(), lock_.folderFd(), target.filename().c_str()) != 0) {
    // Writing now would destroy the only copy: keep it and save nothing this run.
    writable_ = false;
    report_(file_.string() + ": corrupt (" + why + ") and cannot be set aside: " + std::strerror(errno) +
            "; nothing will be saved");
    return false;
  }
  setAside_ = target;
  // Nothing is on disk any more; the next write starts the file afresh.
  savedText_.clear();
  report_(file_.string() + ": corrupt (" + why + "); kept as " + target.filename().string() +
          ", starting from first-launch values");
  return true;
}

bool FileSettingsStore::flush() {
  if (!dirty() && !failing_) return true;
  clearDirty();
  if (!writable_) return false;
  return write();
}

bool FileSettingsStore::reset() {
  replaceAll({});
  clearDirty();
  if (!writable_) return false;
  return write();
}

bool FileSettingsStore::write() {
  std::string text = encodeSettings(values());
  if (text == savedText_) {
    failing_ = false;
    return true;
  }
  std::string error;
  // The next start would refuse a file this large and lose every value in it.
  if (text.size() > kMaxTextFileBytes) {
    error = file_.string() + ": not saved: it would be larger than " +
            std::to_string(kMaxTextFileBytes >> 20) + " MB";
  } else {
    replaceFileAt(lock_.folderFd(), std::string(kFileName), text, file_, error);
  }
  if (!error.empty()) {
    if (!failing_) report_(error + "; will retry");
    failing_ = true;
    return false;
  }
  savedText_ = std::move(text);
  failing_ = false;
  return true;
}

bool FileSettingsStore::acceptsKey(std::string_view key, std::string& why) {
  // Two different byte strings must never be written as the same JSON key.
  if (!isValidUtf8(key)) {
    why = "the key is not valid UTF-8";
    return false;
  }
  // A key is shown on a line of its own (axle store list): nothing in it may break or steer
  // the terminal.
  if (printable(key) != key) {
    why = "the key holds a control character";
    return false;
  }
  return true;
}

bool FileSettingsStore::refusesKey(std::string_view key) {
  std::string why;
  if (acceptsKey(key, why)) return false;
  report_("settings: refused to store \"" + printable(key) + "\": " + why);
  return true;
}

void FileSettingsStore::writeInt(std::string_view key, int value) {
  if (refusesKey(key)) return;
  MemorySettingsStore::writeInt(key, value);
}

void FileSettingsStore::writeFloat(std::string_view key, float value) {
  if (refusesKey(key)) return;
  if (!std::isfinite(value)) {
    report_("settings: refused to store \"" + printable(key) + "\": " + std::to_string(value) +
            " is not a finite number");
    return;
  }
  MemorySettingsStore::writeFloat(key, value);
}

}  // namespace axle
