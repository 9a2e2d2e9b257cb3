#include "engine/store/file_settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/store/atomic_file.h"
#include "engine/store/settings_file.h"

namespace axle {

namespace {

// The whole file, or nullopt with errno set (ENOENT when there is none).
std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      errno = err;
      return std::nullopt;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path dataDir, Reporter report)
    : file_(std::move(dataDir) / kFileName), report_(std::move(report)) {
  if (!report_)
    report_ = [](std::string_view line) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
}

FileSettingsStore::LoadResult FileSettingsStore::load() {
  setAside_.clear();
  writable_ = true;
  failing_ = false;
  replaceAll({});
  clearDirty();
  savedText_ = encodeSettings({});
  removeStaleTemporaries(file_);
  const auto text = readWholeFile(file_);
  if (!text) {
    if (errno == ENOENT) return LoadResult::FirstLaunch;
    writable_ = false;
    report_(file_.string() + ": cannot read: " + std::strerror(errno) + "; nothing will be saved");
    return LoadResult::Unreadable;
  }
  SettingsValues values;
  std::string why;
  if (!decodeSettings(*text, values, why)) {
    if (!setAsideCorrupt(why)) return LoadResult::Unreadable;
    return LoadResult::SetAside;
  }
  // Compared by content, so re-writing the same values later writes nothing even when the
  // file was laid out by hand.
  savedText_ = encodeSettings(values);
  replaceAll(std::move(values));
  return LoadResult::Loaded;
}

bool FileSettingsStore::setAsideCorrupt(const std::string& why) {
  const std::string base = file_.string() + std::string(kCorruptSuffix) + utcStamp();
  std::filesystem::path target = base;
  for (int n = 2; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
  if (::rename(file_.c_str(), target.c_str()) != 0) {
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
  if (!replaceFileAtomically(file_, text, error)) {
    if (!failing_) report_(error + "; will retry");
    failing_ = true;
    return false;
  }
  savedText_ = std::move(text);
  failing_ = false;
  return true;
}

void FileSettingsStore::writeFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    report_("settings: refused to store \"" + std::string(key) + "\": " + std::to_string(value) +
            " is not a finite number");
    return;
  }
  MemorySettingsStore::writeFloat(key, value);
}

}  // namespace axle
