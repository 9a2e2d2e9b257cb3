/*
 * Takes, shares and drops an exclusive flock on a folder, counting its users inside the process.
 * acquire() resolves the path to its canonical form, the key into one process-wide map of open
 * descriptors: the first user opens and locks, later ones only raise the count. release() lowers
 * it, and the last user closes the descriptor. A FolderLock itself keeps just the key, and the map
 * is touched only under heldMutex().
 */
#include "engine/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace axle {

namespace {

// flock treats two separate opens of a folder as rivals even within one process, so its holders
// share this one descriptor.
struct Held {
  int fd = -1;
  int users = 0;
};

// The folders this process holds, by canonical path.
std::mutex& heldMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, Held>& heldFolders() {
  static std::map<std::string, Held> held;
  return held;
}

// flock() with LOCK_NB until it succeeds or `wait` is over; errno of the last try otherwise.
bool lockWithin(int fd, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    // The deadline is checked after a try, so a wait of 0 still makes one attempt.
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// The user count stays as it is: ownership moves with the key, and the emptied source then
// releases nothing.
FolderLock::FolderLock(FolderLock&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    key_ = std::move(other.key_);
    other.key_.clear();
  }
  return *this;
}

bool FolderLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                         std::string& error) {
  release();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Needs an existing path, so a folder that could not be created is reported here too.
  const std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
  if (ec) {
    error = folder.string() + ": cannot use the folder: " + ec.message();
    return false;
  }
  // The game's files would be strewn among the system's.
  if (canonical == canonical.root_path()) {
    error = folder.string() + ": cannot use the root folder as a data folder";
    return false;
  }
  const std::lock_guard guard(heldMutex());
  Held& held = heldFolders()[canonical.string()];
  if (held.users == 0) {
    const int fd = ::open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !lockWithin(fd, wait)) {
      // Saved before close() can change errno. The map entry goes as well, since operator[] has
      // just created it with no users.
      const int err = errno;
      if (fd >= 0) ::close(fd);
      heldFolders().erase(canonical.string());
      error =
          folder.string() + (err == EWOULDBLOCK ? ": in use by another Axle process (a game or axle store)"
                                                : std::string(": cannot lock: ") + std::strerror(err));
      return false;
    }
    held.fd = fd;
  }
  ++held.users;
  key_ = canonical.string();
  return true;
}

int FolderLock::folderFd() const {
  if (key_.empty()) return -1;
  const std::lock_guard guard(heldMutex());
  const auto it = heldFolders().find(key_);
  return it == heldFolders().end() ? -1 : it->second.fd;
}

void FolderLock::release() {
  if (key_.empty()) return;
  const std::lock_guard guard(heldMutex());
  auto it = heldFolders().find(key_);
  if (it != heldFolders().end() && --it->second.users == 0) {
    ::close(it->second.fd);  // closing the only descriptor lets the flock go
    heldFolders().erase(it);
  }
  key_.clear();
}

}  // namespace axle
