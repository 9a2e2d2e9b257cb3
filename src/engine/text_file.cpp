#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace axle {

namespace {

TextFile failed(std::string why, bool missing = false) {
  TextFile out;
  out.why = std::move(why);
  out.missing = missing;
  return out;
}

std::string sizeLimit(std::size_t limit) {
  // A limit of 16 << 20 reads "16 MB", one of 5000 reads "5000 bytes".
  if (limit % (std::size_t{1} << 20) == 0) return std::to_string(limit >> 20) + " MB";
  return std::to_string(limit) + " bytes";
}

// Reads to the end, or one byte past `limit`, straight into `text` (its capacity first: the
// file's size and a byte, so a file that does not grow is read in one call and its end in
// another).
bool readAll(int fd, std::size_t limit, std::string& text) {
  for (;;) {
    const std::size_t have = text.size();
    const std::size_t room = std::max<std::size_t>(text.capacity() - have, 8192);
    text.resize(have + room);
    const ssize_t n = ::read(fd, text.data() + have, room);
    text.resize(have + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (text.size() > limit) return true;
  }
}

}  // namespace

TextFile readTextFile(const std::filesystem::path& path, std::size_t limit) {
  return readTextFileAt(AT_FDCWD, path, limit, false);
}

TextFile readTextFileAt(int dirFd, const std::filesystem::path& path, std::size_t limit, bool noLinks) {
  // Non-blocking, so a FIFO with no writer cannot hold the open; it is refused below.
  const int fd = ::openat(dirFd, path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noLinks ? O_NOFOLLOW : 0));
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP && noLinks) return failed("is a symbolic link");
    return failed(std::strerror(err), err == ENOENT);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return failed(std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed(S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file");
  }
  if (static_cast<std::size_t>(st.st_size) > limit) {
    ::close(fd);
    return failed("is larger than " + sizeLimit(limit));
  }
  // O_NONBLOCK means nothing to a regular file's reads: it stays set.
  TextFile out;
  out.text.reserve(static_cast<std::size_t>(st.st_size) + 1);
  const bool read = readAll(fd, limit, out.text);
  const int err = errno;
  ::close(fd);
  if (!read) return failed(std::strerror(err));
  // The file grew while it was read.
  if (out.text.size() > limit) return failed("is larger than " + sizeLimit(limit));
  out.ok = true;
  return out;
}

}  // namespace axle
