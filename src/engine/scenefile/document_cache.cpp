#include "engine/scenefile/document_cache.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace axle {

namespace {
// Line and column (both from 1) of the byte before `offset`, where the parser stopped.
std::string position(const std::string& text, std::size_t offset) {
  const std::size_t end = std::min(offset > 0 ? offset - 1 : 0, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reason without its "[json.exception...] parse error at ...: " prefix.
std::string reason(const nlohmann::json::parse_error& e) {
  const std::string what = e.what();
  const auto at = what.find("parse error");
  const auto colon = at == std::string::npos ? std::string::npos : what.find(": ", at);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}
}  // namespace

nlohmann::json parseJson(const std::string& text, const std::string& name) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneFault(name + ": " + position(text, e.byte) + ": " + reason(e));
  }
}

const SourceFile& DocumentCache::load(const std::filesystem::path& canonical,
                                      const std::string& displayName) {
  if (auto it = files_.find(canonical); it != files_.end()) return *it->second;
  std::ifstream in(canonical, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) throw SceneFault(displayName + ": cannot read the file");
  auto file = std::make_unique<SourceFile>();
  file->name = displayName;
  file->json = parseJson(text.str(), displayName);
  return *files_.emplace(canonical, std::move(file)).first->second;
}

}  // namespace axle
