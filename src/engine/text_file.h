// Reading a whole small text file (settings, scripts, ad settings, scene files) without being
// led astray by what sits at the path: a directory, a FIFO that would block forever, a device
// such as /dev/zero that never ends, or a file far larger than any of ours.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace axle {

// Larger files are taken for a mistake rather than read.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;

struct TextFile {
  bool ok = false;
  bool missing = false;  // nothing at the path (ok is then false too)
  std::string text;
  std::string why;  // when !ok: "No such file or directory", "is a directory", ...
};

// The whole content of the regular file at `path` (symlinks followed), at most `limit` bytes.
TextFile readTextFile(const std::filesystem::path& path, std::size_t limit = kMaxTextFileBytes);
// The same for `path` relative to the folder open as `dirFd`; with `noLinks` a symbolic link
// at the path is refused rather than followed.
TextFile readTextFileAt(int dirFd, const std::filesystem::path& path, std::size_t limit, bool noLinks);

}  // namespace axle
