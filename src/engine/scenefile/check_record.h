// A record of a passed level check, so a start-up need not check again what this same program
// already found good. It names the program that checked (the GNU build id of its executable: a
// rebuilt checker checks again) and every file the check read (the build list, the scenes, the
// prefabs they reached), each by its path relative to the levels folder and a hash of its bytes.
// The record is only a shortcut: loading a scene still checks what it builds, so a stale or
// forged record can at worst let a broken level start and then refuse to load with its error.
//
// The file is text, one item a line, and ends with a line that counts the files and hashes
// everything above it, so a truncated or edited record reads as malformed:
//
//   axle levels check record 1
//   program 8a83be3ec3eec8e867bc693bc7ce4b262e1dc33f
//   file 3f0c2a1b9d8e7f60 build.json
//   file 91ab0c2d3e4f5a6b level01.json
//   ...
//   end 57 0123456789abcdef
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

// The record's name in the data directory.
inline constexpr const char* kCheckRecordFile = "levels-check.txt";

// A 64-bit hash of bytes, fast enough to run over every level file at each start; fed in any
// pieces, it gives what one call with all of them would. Not made to resist forgery (see
// above), but any one changed, added or removed byte changes it.
class ContentHasher {
 public:
  ContentHasher& add(std::string_view bytes);
  std::uint64_t value() const;

 private:
  // Four words a block, one to each lane, so the lanes' multiplications overlap.
  static constexpr std::size_t kBlock = 32;
  void block(const char* bytes);
  std::uint64_t lanes_[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                             0x082efa98ec4e6c89ULL};
  std::uint64_t size_ = 0;  // bytes taken into the lanes
  char partial_[kBlock] = {};
  std::size_t pending_ = 0;
};

std::uint64_t contentHash(std::string_view bytes);
// The hash of a regular file's bytes; nullopt when it cannot be read.
std::optional<std::uint64_t> fileHash(const std::filesystem::path& file);

// The GNU build id of the running executable in hex; nullopt when it has none (then no record
// may be trusted, since a rebuilt program could not be told from this one).
std::optional<std::string> programBuildId();

struct CheckedFile {
  std::string relative;  // as the levels folder resolves it
  std::uint64_t hash = 0;
  bool operator==(const CheckedFile&) const = default;
};

struct CheckRecord {
  std::string program;  // build id
  std::vector<CheckedFile> files;
  bool operator==(const CheckRecord&) const = default;
};

// The identity of a set of level files in path order (as a record lists them), 16 hex digits:
// the same files (paths and bytes) give the same identity, and any change to one of them another. A recorded
// play names its levels by it.
std::string levelFilesIdentity(const std::vector<CheckedFile>& files);

// The record's text; nullopt when it cannot be written as one (a path holding a line break).
std::optional<std::string> encodeCheckRecord(const CheckRecord& record);
// nullopt for anything but a whole, well-formed record.
std::optional<CheckRecord> decodeCheckRecord(std::string_view text);

}  // namespace axle
