// One writer per data folder: a running game and `axle store set` on the same folder would
// otherwise overwrite each other's saves and clean up each other's temporary files.
//
// The lock is an flock(2) on the folder itself, so it goes away with the process that held it,
// however that process ended. It belongs to the process: several stores of one process on one
// folder share it (and it is let go when the last of them is).
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace axle {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { release(); }

  // Creates the folder when missing, then waits up to `wait` for another process to let go.
  // False with a one-line error naming the folder.
  bool acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait, std::string& error);
  void release();
  bool held() const { return !key_.empty(); }
  // The locked folder, open: writes made relative to it land in the folder that is locked,
  // even after its path has been renamed away. -1 when not held.
  int folderFd() const;

 private:
  std::string key_;  // the folder's canonical path while held
};

}  // namespace axle
