/*
 * Writes new content to a uniquely named sibling of the target and renames it into place, and
 * sweeps away siblings whose writer has died. Both functions share one name prefix; the process id
 * the writer puts after it is what the sweep reads back. Once the temporary file exists, any
 * failure up to and including the rename unlinks it.
 */
#include "engine/store/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <vector>

namespace axle {

namespace {

std::string temporaryPrefix(const std::filesystem::path& target) {
  return target.filename().string() + ".tmp-";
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

bool syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& target, std::string_view content,
                           std::string& error) {
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = dir.string() + ": cannot create the directory: " + ec.message();
    return false;
  }
  // Renaming over a device, a FIFO or a folder would replace it, not write to it.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = target.string() + ": cannot replace: not a regular file";
    return false;
  }
  // The temporary file shares the target's directory because rename() cannot cross file systems.
  std::string name = (dir / temporaryPrefix(target)).string() + std::to_string(::getpid()) + "-XXXXXX";
  // mkostemp() replaces the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    error = describe(target, "create a temporary file", errno);
    return false;
  }
  const std::filesystem::path temporary(buffer.data());
  auto abandon = [&](const char* step) {
    // Saved first, since unlink() may overwrite errno.
    const int err = errno;
    ::unlink(temporary.c_str());
    error = describe(target, step, err);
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
  // Checked before the rename because close() can still report a failed write.
  if (::close(fd) != 0) return abandon("close");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("replace");
  if (!syncDirectory(dir)) {
    // The new content is in place; only its durability across a power cut is in doubt.
    error = describe(dir, "sync the directory", errno);
    return false;
  }
  return true;
}

void removeStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  const std::string prefix = temporaryPrefix(target);
  std::error_code ec;
  // A missing directory sets ec, so the loop body never runs.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || ownerIsAlive(std::string_view(name).substr(prefix.size()))) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace axle
