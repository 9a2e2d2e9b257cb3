#include "engine/store/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

namespace axle {

namespace {

// Temporary files are named "<target>.tmp-<pid>-XXXXXX", so their owner can be told.
constexpr const char* kTemporaryInfix = ".tmp-";

std::string randomLetters() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 draw{std::random_device{}()};
  std::string out(6, 'a');
  for (char& c : out) c = kLetters[draw() % (sizeof kLetters - 1)];
  return out;
}

std::string describe(const std::filesystem::path& file, const char* step, int err) {
  return file.string() + ": cannot " + step + ": " + std::strerror(err);
}

// Temporary files are named "<target>.tmp-<pid>-XXXXXX", so their owner can be told.
bool ownerIsAlive(std::string_view rest) {
  int pid = 0;
  const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  // For "812-a1B2c3" parsing stops at the dash with pid 812. A name without such a number counts
  // as ownerless. Ids of zero or below are refused because kill() takes them as process groups.
  if (ec != std::errc{} || ptr == rest.data() + rest.size() || *ptr != '-' || pid <= 0) return false;
  // Signal 0 only probes; EPERM means the process exists but belongs to another user.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The folder of `target` as a descriptor; -1 with errno set.
int openFolder(const std::filesystem::path& dir) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take only part: if 6 of 10 bytes went out, the loop goes on with the last 4.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view content,
                           std::string& error) {
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir.string() + ": cannot create the directory: " + ec.message();
    return false;
  }
  const int fd = openFolder(dir);
  if (fd < 0) {
    error = describe(dir, "open the directory", errno);
    return false;
  }
  const bool ok = replaceFileAt(fd, target.filename().string(), content, target, error);
  ::close(fd);
  return ok;
}

bool replaceFileAt(int dirFd, const std::string& name, std::string_view content,
                   const std::filesystem::path& shown, std::string& error) {
  // Renaming over a device, a FIFO, a folder or a link would replace it, not write to it.
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    error = shown.string() + ": cannot replace: not a regular file";
    return false;
  }
  const std::string prefix = name + kTemporaryInfix + std::to_string(::getpid()) + "-";
  std::string temporary;
  int fd = -1;
  // mkostemp takes a path; the same draw of six letters is done here, relative to the folder.
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = prefix + randomLetters();
    fd = ::openat(dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = describe(shown, "create a temporary file", errno);
    return false;
  }
  auto abandon = [&](const char* step) {
    const int err = errno;
    ::unlinkat(dirFd, temporary.c_str(), 0);
    error = describe(shown, step, err);
    return false;
  };
  if (!writeAll(fd, content)) {
    ::close(fd);
    return abandon("write");
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return abandon("sync");
  }
  if (::close(fd) != 0) return abandon("close");
  if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) return abandon("replace");
  if (::fsync(dirFd) != 0) {
    // The new content is in place; only its durability across a power cut is in doubt.
    error = describe(shown, "sync the directory", errno);
    return false;
  }
  return true;
}

void removeStaleTemporaries(const std::filesystem::path& target) {
  const int fd = openFolder(target.has_parent_path() ? target.parent_path() : ".");
  if (fd < 0) return;
  removeStaleTemporaries(fd, target.filename().string());
  ::close(fd);
}

void removeStaleTemporaries(int dirFd, const std::string& name) {
  const int fd = ::dup(dirFd);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return;
  }
  // A duplicate shares the offset of the folder's descriptor, which an earlier walk left at the end.
  ::rewinddir(dir);
  const std::string prefix = name + kTemporaryInfix;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found(entry->d_name);
    if (found.starts_with(prefix) && !ownerIsAlive(found.substr(prefix.size()))) stale.emplace_back(found);
  }
  ::closedir(dir);
  for (const std::string& file : stale) ::unlinkat(dirFd, file.c_str(), 0);
}

}  // namespace axle
