#include "engine/scenefile/scene_fault.h"

namespace axle {

namespace {
constexpr std::size_t kMaxShown = 40;

// JSON pointer escaping: "~" -> "~0", "/" -> "~1".
std::string escapeKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

Origin Origin::at(std::string_view key) const { return {file, pointer + "/" + escapeKey(key)}; }

Origin Origin::at(std::size_t index) const { return {file, pointer + "/" + std::to_string(index)}; }

void fail(const Origin& where, const std::string& what) {
  const std::string file = where.file ? where.file->name : "<scene>";
  throw SceneFault(file + ": " + (where.pointer.empty() ? "/" : where.pointer) + ": " + what);
}

std::string describeValue(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown - 3) + "...";
  return text;
}

}  // namespace axle
