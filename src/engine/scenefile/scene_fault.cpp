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

namespace {
std::string dumpScalar(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends `value` as dump() writes it, stopping once `out` is past `limit`: a huge or deeply
// nested value costs no more than what is shown.
void render(const nlohmann::json& value, std::string& out, std::size_t limit) {
  if (value.is_string() && value.get_ref<const std::string&>().size() > limit) {
    out += dumpScalar(value.get_ref<const std::string&>().substr(0, limit));
  } else if (value.is_array() || value.is_object()) {
    out += value.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      if (value.is_object()) out += dumpScalar(it.key().substr(0, limit)) + ':';
      render(*it, out, limit);
    }
    out += value.is_array() ? ']' : '}';
  } else {
    out += dumpScalar(value);
  }
}
}  // namespace

std::string describeValue(const nlohmann::json& value) {
  std::string text;
  render(value, text, kMaxShown);
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown - 3) + "...";
  return text;
}

}  // namespace axle
