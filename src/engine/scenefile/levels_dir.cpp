#include "engine/scenefile/levels_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
// Not in the browser's C library; realPath() then takes fs::canonical's way.
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace axle {

namespace fs = std::filesystem;

namespace {
// Whether `path` is `root` or below it; both lexically normal.
bool isInside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() || (r->empty() && std::next(r) == root.end());
}
// Names joined by single slashes, none of them "." or "..": a relative path that
// lexically_normal() would leave as it is.
bool isPlain(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  for (std::size_t at = 0; at <= relative.size();) {
    const std::size_t slash = std::min(relative.find('/', at), relative.size());
    const std::string_view name = relative.substr(at, slash - at);
    if (name.empty() || name == "." || name == "..") return false;
    at = slash + 1;
  }
  return true;
}

// The real path of `lexical` (absolute and lexically normal, below a canonical folder) and
// whether it is a regular file. A path without symlinks is its own real path: the kernel checks
// that in one open that only locates the file (O_PATH: nothing is opened, so not even a device
// notices), where fs::canonical makes a system call or more per path component. A symlink, an
// error or a kernel without openat2 takes fs::canonical's way, errors included.
fs::path realPath(const fs::path& lexical, bool& regular, std::error_code& ec) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, lexical.c_str(), &how, sizeof how);
  if (fd >= 0) {
    struct stat st {};
    const bool statted = ::fstat(static_cast<int>(fd), &st) == 0;
    ::close(static_cast<int>(fd));
    if (statted) {
      regular = S_ISREG(st.st_mode);
      return lexical;
    }
  }
#endif
  fs::path real = fs::canonical(lexical, ec);
  regular = !ec && fs::is_regular_file(real, ec);
  return real;
}

}  // namespace

bool LevelsDir::open(const fs::path& dir, std::string& error) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(canonical, ec)) {
    error = dir.string() + ": not a levels folder (" + (ec ? ec.message() : "not a directory") + ")";
    return false;
  }
  given_ = dir;
  resolved_.clear();
  canonical_ = canonical;
  return true;
}

const fs::path* LevelsDir::resolve(std::string_view relative, std::string& why) const {
  if (auto it = resolved_.find(relative); it != resolved_.end()) return &it->second;
  const fs::path rel(relative);
  if (relative.empty()) {
    why = "expected a path relative to levels/, got an empty one";
    return nullptr;
  }
  // The system would read the name only up to the NUL: another file than the one written.
  if (relative.find('\0') != std::string_view::npos) {
    why = "path \"" + std::string(relative) + "\" holds a NUL byte";
    return nullptr;
  }
  if (rel.is_absolute() || rel.has_root_path()) {
    why = "absolute path \"" + std::string(relative) + "\" (paths are relative to levels/)";
    return nullptr;
  }
  // A path of plain names is already normal and inside; only "." and ".." need the long way.
  const bool plain = isPlain(relative);
  const fs::path lexical = plain ? canonical_ / rel : (canonical_ / rel).lexically_normal();
  if (!plain && !isInside(lexical, canonical_)) {
    why = "path \"" + std::string(relative) + "\" leaves levels/";
    return nullptr;
  }
  std::error_code ec;
  bool regular = false;
  const fs::path real = realPath(lexical, regular, ec);
  if (ec) {
    why = "cannot open \"" + std::string(relative) + "\" (" + ec.message() + ")";
    return nullptr;
  }
  if (!(plain && real == lexical) && !isInside(real, canonical_)) {
    why = "path \"" + std::string(relative) + "\" leaves levels/ through a symlink";
    return nullptr;
  }
  if (!regular) {
    why = "\"" + std::string(relative) + "\" is not a file";
    return nullptr;
  }
  return &resolved_.emplace(std::string(relative), real).first->second;
}

std::string LevelsDir::displayName(std::string_view relative) const {
  return (given_ / fs::path(relative)).lexically_normal().generic_string();
}

}  // namespace axle
