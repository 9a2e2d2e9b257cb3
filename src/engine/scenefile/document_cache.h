// Scene and prefab files, each read and parsed once. Parsed documents stay at a fixed address
// for the cache's life, so the loader may keep pointers into them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scenefile/scene_fault.h"

namespace axle {

class DocumentCache {
 public:
  // The parsed file at `canonical`, named `displayName` in errors. Throws a SceneFault on a
  // read or syntax error (with line and column); failures are not cached.
  const SourceFile& load(const std::filesystem::path& canonical, const std::string& displayName);
  void clear() {
    files_.clear();
    hashes_.clear();
  }
  bool contains(const std::filesystem::path& canonical) const { return files_.contains(canonical.native()); }
  // The parsed file at `canonical` when it is cached, else nullptr.
  const SourceFile* find(const std::filesystem::path& canonical) const;
  // Drops one document; nothing may point into it any more. Its hash is kept.
  void forget(const std::filesystem::path& canonical) { files_.erase(canonical.native()); }
  // contentHash() of the bytes last parsed from `canonical`; nullopt when it was never read.
  std::optional<std::uint64_t> hashOf(const std::filesystem::path& canonical) const;
  // Files read so far; a mark for hashReadSince().
  std::uint64_t reads() const { return reads_; }
  // hashOf(), only when `canonical` was read after reads() was `mark`.
  std::optional<std::uint64_t> hashReadSince(const std::filesystem::path& canonical,
                                             std::uint64_t mark) const;

 private:
  struct Read {
    std::uint64_t hash = 0;
    std::uint64_t serial = 0;  // reads() before this one
  };
  // By canonical path, which is normal: equal files have equal strings.
  std::map<std::string, std::unique_ptr<SourceFile>, std::less<>> files_;
  std::map<std::string, Read, std::less<>> hashes_;
  std::uint64_t reads_ = 0;
};

// Parses `text` as JSON, throwing a SceneFault "<name>: line L, column C: <what>" on a syntax
// error.
nlohmann::json parseJson(const std::string& text, const std::string& name);

}  // namespace axle
