/*
 * Hashes level content and converts a check record to text and back. A file's bytes go through
 * fileHash() into a ContentHasher, which mixes 32-byte blocks into four lanes and folds the lanes
 * together in value(). The encoder ends its text with a hash of everything before it, and the
 * decoder compares that hash before it reads any other line. Both sides must agree on the layout
 * and on the mixing, so a change to either makes records written earlier unreadable.
 */
#include "engine/scenefile/check_record.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace axle {

namespace {

constexpr std::string_view kHeader = "axle levels check record 1";
// Odd, so multiplying by it modulo 2^64 can be undone and keeps different words different.
constexpr std::uint64_t kMul = 0x9e3779b97f4a7c15ULL;

// A bijection of 64-bit words: a different input word always gives a different state, so one
// changed word cannot cancel out.
std::uint64_t mix(std::uint64_t x) {
  // The shifted xor leaves the top 31 bits as they were, and the lower ones can be recovered from
  // them. The multiplier has to stay odd for its step to be reversible too.
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 29;
  return x;
}

// Filled from the last digit backwards so that leading zeros stay: 255 gives fourteen zeros and
// "ff". The decoder's fixed offsets rely on the constant width of 16.
std::string hex(std::uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return std::string(text, 16);
}

// Sixteen hex digits fit 64 bits exactly, so the length test rules out overflow. Comparing ptr
// with the end refuses text that is a number only at its start.
std::optional<std::uint64_t> parseHex(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() != 16) return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits "word rest" at the first space.
bool split(std::string_view line, std::string_view word, std::string_view& rest) {
  // The length test keeps line[word.size()] in range. "file" alone is refused, while "file "
  // passes with an empty rest; on failure rest is left as it was.
  if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ')
    return false;
  rest = line.substr(word.size() + 1);
  return true;
}

// Callback for dl_iterate_phdr. It returns 1 whether or not an id was found, which stops the
// iteration, so the id of a shared library is never taken for the program's.
int findBuildId(dl_phdr_info* info, std::size_t, void* out) {
  // The first object is the executable itself.
  auto& id = *static_cast<std::optional<std::string>*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const char* at = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
    const char* end = at + ph.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      // Copied out, so the header needs no particular alignment in the segment.
      std::memcpy(&note, at, sizeof note);
      const char* name = at + sizeof note;
      // Name and descriptor are each padded to a multiple of 4: a size of 5 takes 8 bytes, a size
      // of 4 stays 4.
      const char* desc = name + ((note.n_namesz + 3) & ~3u);
      at = desc + ((note.n_descsz + 3) & ~3u);
      if (at > end) break;
      // The name size of 4 counts the terminating zero, which memcmp compares as well.
      if (note.n_type != NT_GNU_BUILD_ID || note.n_namesz != 4 || std::memcmp(name, "GNU", 4) != 0 ||
          note.n_descsz == 0)
        continue;
      std::string text;
      for (unsigned k = 0; k < note.n_descsz; ++k) {
        const auto byte = static_cast<unsigned char>(desc[k]);
        text += "0123456789abcdef"[byte >> 4];
        text += "0123456789abcdef"[byte & 15];
      }
      id = std::move(text);
      return 1;
    }
  }
  return 1;
}

}  // namespace

// Blocks are cut at every 32nd byte of the whole stream, however the calls divide it. With 20
// bytes and then 20 more, the second call tops up 12, mixes one block and leaves 8 pending. On
// return pending_ is always below kBlock.
ContentHasher& ContentHasher::add(std::string_view bytes) {
  if (bytes.empty()) return *this;
  std::size_t i = 0;
  // Top up a block left part-filled by the last call.
  if (pending_ > 0) {
    const std::size_t n = std::min(kBlock - pending_, bytes.size());
    std::memcpy(partial_ + pending_, bytes.data(), n);
    pending_ += n;
    i = n;
    if (pending_ < kBlock) return *this;
    block(partial_);
    pending_ = 0;
  }
  for (; i + kBlock <= bytes.size(); i += kBlock) block(bytes.data() + i);
  if (i < bytes.size()) std::memcpy(partial_, bytes.data() + i, bytes.size() - i);
  pending_ = bytes.size() - i;
  return *this;
}

void ContentHasher::block(const char* bytes) {
  for (int lane = 0; lane < 4; ++lane) {
    std::uint64_t w;
    // Reads the word in the machine's byte order from any alignment, so hashes match only between
    // machines of the same byte order.
    std::memcpy(&w, bytes + 8 * lane, 8);
    lanes_[lane] = mix(lanes_[lane] ^ w) * kMul;
  }
  size_ += kBlock;
}

// Works on copies and changes no state, so more bytes may be added afterwards.
std::uint64_t ContentHasher::value() const {
  char tail[kBlock] = {};
  std::memcpy(tail, partial_, pending_);
  std::uint64_t h = 0;
  for (std::uint64_t lane : lanes_) h = mix(h ^ lane) * kMul;
  for (std::size_t at = 0; at < kBlock; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, tail + at, 8);
    h = mix(h ^ w) * kMul;
  }
  // The total length separates inputs that the zero padding makes alike: "a" and "a" followed by a
  // zero byte have the same tail, but lengths 1 and 2.
  return mix(h ^ (size_ + pending_));
}

std::uint64_t contentHash(std::string_view bytes) { return ContentHasher().add(bytes).value(); }

std::optional<std::uint64_t> fileHash(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat below
  // then turns away whatever is not a regular file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::uint64_t> hash;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // One buffer for every file: no heap, no fresh pages.
    static thread_local char buffer[64 * 1024];
    ContentHasher hasher;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Only reaching the end of the file yields a hash. A read error after some chunks leaves
        // nullopt, never the hash of a part.
        if (n == 0) hash = hasher.value();
        break;
      }
      hasher.add(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }
  ::close(fd);
  return hash;
}

std::optional<std::string> programBuildId() {
  std::optional<std::string> id;
  dl_iterate_phdr(findBuildId, &id);
  return id;
}

// The order of the list goes into the hash, so the same files in another order give another
// identity. Each hash adds exactly 16 digits, so the next path needs no separator before it.
std::string levelFilesIdentity(const std::vector<CheckedFile>& files) {
  ContentHasher hasher;
  for (const CheckedFile& file : files) {
    // The zero byte cannot be in a path, so no two lists read the same.
    hasher.add(file.relative).add(std::string_view("\0", 1)).add(hex(file.hash));
  }
  return hex(hasher.value());
}

std::optional<std::string> encodeCheckRecord(const CheckRecord& record) {
  auto bad = [](std::string_view text) { return text.empty() || text.find_first_of("\r\n") != text.npos; };
  // Spaces are refused in the program id but allowed in paths, which run to the end of their line.
  if (bad(record.program) || record.program.find(' ') != std::string::npos) return std::nullopt;
  std::string text = std::string(kHeader) + "\nprogram " + record.program + '\n';
  for (const auto& file : record.files) {
    if (bad(file.relative)) return std::nullopt;
    text += "file " + hex(file.hash) + ' ' + file.relative + '\n';
  }
  // The right-hand side is complete before anything is appended, so the hash covers every line
  // above this one, with its line break, and not the end line itself.
  text += "end " + std::to_string(record.files.size()) + ' ' + hex(contentHash(text)) + '\n';
  return text;
}

std::optional<CheckRecord> decodeCheckRecord(std::string_view text) {
  // The last line vouches for everything above it.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;  // npos + 1 is 0
  const std::string_view body = text.substr(0, lastStart);
  std::string_view rest;
  if (!split(text.substr(lastStart, text.size() - lastStart - 1), "end", rest)) return std::nullopt;
  const std::size_t space = rest.find(' ');
  // A hash that does not parse is nullopt, which compares unequal to any value, so this one test
  // refuses it too.
  if (space == rest.npos || parseHex(rest.substr(space + 1)) != contentHash(body)) return std::nullopt;
  std::size_t count = 0;
  const std::string_view countText = rest.substr(0, space);
  const auto [ptr, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  if (ec != std::errc{} || ptr != countText.data() + countText.size()) return std::nullopt;

  CheckRecord record;
  std::size_t at = 0;
  // The body is empty or ends with a line break, so the find always succeeds once `at` is inside
  // it.
  auto nextLine = [&](std::string_view& line) {
    if (at >= body.size()) return false;
    const std::size_t end = body.find('\n', at);
    line = body.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) return std::nullopt;
  if (!nextLine(line) || !split(line, "program", rest) || rest.empty()) return std::nullopt;
  record.program = std::string(rest);
  while (nextLine(line)) {
    // 18 is the shortest valid rest: 16 digits, a space and one character of path.
    if (!split(line, "file", rest) || rest.size() < 18 || rest[16] != ' ') return std::nullopt;
    const auto hash = parseHex(rest.substr(0, 16));
    if (!hash) return std::nullopt;
    record.files.push_back({std::string(rest.substr(17)), *hash});
  }
  if (record.files.size() != count || record.files.empty()) return std::nullopt;
  return record;
}

}  // namespace axle
