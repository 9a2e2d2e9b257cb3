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
// regular file (a device, a FIFO, a folder) is refused.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view content, std::string& error);
// Removes temporary files a killed writer of `target` left behind; those of a live process
// are its own and stay.
void removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace axle
