/*
 * Loads JSON documents once per canonical path and remembers a hash and a serial number for each
 * read. Documents and hashes sit in separate maps, so a forgotten document can still be asked for
 * its hash, and loading it again replaces that hash.
 */
#include "engine/scenefile/document_cache.h"

#include "engine/json_text.h"
#include "engine/scenefile/check_record.h"
#include "engine/text_file.h"

namespace axle {

nlohmann::json parseJson(const std::string& text, const std::string& name) {
  JsonText parsed = parseJsonText(text);
  if (!parsed.ok)
    throw SceneFault(name + ": line " + std::to_string(parsed.line) + ", column " +
                     std::to_string(parsed.column) + ": " + parsed.reason);
  return std::move(parsed.value);
}

const SourceFile& DocumentCache::load(const std::filesystem::path& canonical,
                                      const std::string& displayName) {
  // A cached document keeps the display name of its first load.
  if (const SourceFile* cached = find(canonical)) return *cached;
  const TextFile text = readTextFile(canonical);
  if (!text.ok) throw SceneFault(displayName + ": cannot read the file: " + text.why);
  auto file = std::make_unique<SourceFile>();
  file->name = displayName;
  file->json = parseJson(text.text, displayName);
  // Reached only after parsing succeeded, so a failed load leaves no hash and does not advance the
  // count. The serial is the count before this read: with a mark of 3, the next file gets serial 3
  // and counts as read since.
  hashes_[canonical.native()] = {contentHash(text.text), reads_++};
  return *files_.emplace(canonical.native(), std::move(file)).first->second;
}

const SourceFile* DocumentCache::find(const std::filesystem::path& canonical) const {
  const auto it = files_.find(canonical.native());
  return it == files_.end() ? nullptr : it->second.get();
}

std::optional<std::uint64_t> DocumentCache::hashOf(const std::filesystem::path& canonical) const {
  const auto it = hashes_.find(canonical.native());
  if (it == hashes_.end()) return std::nullopt;
  return it->second.hash;
}

std::optional<std::uint64_t> DocumentCache::hashReadSince(const std::filesystem::path& canonical,
                                                          std::uint64_t mark) const {
  const auto it = hashes_.find(canonical.native());
  if (it == hashes_.end() || it->second.serial < mark) return std::nullopt;
  return it->second.hash;
}

}  // namespace axle
