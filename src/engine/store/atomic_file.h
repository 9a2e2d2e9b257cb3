// Replacing a file so that a reader, or the next start after a crash or power cut, sees
// either the old content or the new one, never a mix: write a temporary file in the same
// directory, fsync it, rename it over the target, then fsync the directory so the rename
// itself is durable.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace axle {

// Creates the directory when missing. False with a one-line error naming the file; the target
// is then unchanged and no temporary file is left behind. A target that exists but is not a
// regular file (a device, a FIFO, a folder, a symbolic link) is refused.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view content, std::string& error);
// The same for the file `name` in the folder open as `dirFd` (the folder is not created): the
// write lands in that very folder even when its path has come to name another since it was
// opened. `shown` names the file in errors.
bool replaceFileAt(int dirFd, const std::string& name, std::string_view content,
                   const std::filesystem::path& shown, std::string& error);
// Writes the whole of `content` to `fd`, through short writes and interruptions; false with
// errno set.
bool writeAll(int fd, std::string_view content);
// Removes temporary files a killed writer of `target` left behind; those of a live process
// are its own and stay.
void removeStaleTemporaries(const std::filesystem::path& target);
void removeStaleTemporaries(int dirFd, const std::string& name);

}  // namespace axle
