/*
 * Tracks where a JSON value stands and turns that place into the text of an error. Origin::at
 * moves to a member or element by pointer and writes text just for steps the document lacks;
 * pointer() later recovers the full path by searching the document for that node's address. fail
 * joins file, path and message into the line it throws, and describeValue shortens a value for use
 * in such messages.
 */
#include "engine/scenefile/scene_fault.h"

namespace axle {

namespace {
constexpr std::size_t kMaxShown = 40;

// JSON pointer escaping: "~" -> "~0", "/" -> "~1".
std::string escapeKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  // One pass over the input, so the "~" of an escape is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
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

// Appends to `path` the JSON pointer of `target` inside `value`; false when it is not there.
bool locate(const nlohmann::json& value, const nlohmann::json* target, std::string& path) {
  // Compares addresses, not contents, so two equal values in one document keep separate paths.
  if (&value == target) return true;
  const std::size_t mark = path.size();
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      path += "/" + escapeKey(it.key());
      if (locate(*it, target, path)) return true;
      path.resize(mark);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      path += "/" + std::to_string(i);
      if (locate(value[i], target, path)) return true;
      path.resize(mark);
    }
  }
  return false;
}
}  // namespace

Origin Origin::at(std::string_view key) const {
  Origin next;
  next.file = file;
  next.node = node;
  if (missing.empty() && node && node->is_object())
    if (auto it = node->find(key); it != node->end()) {
      next.node = &*it;
      return next;
    }
  // Once a step is missing the node stays put and later steps are only added as text: "scenes" and
  // then index 2 on a document without that key give "/scenes/2".
  next.missing = missing + "/" + escapeKey(key);
  return next;
}

Origin Origin::at(std::string_view key, const nlohmann::json& parent, const nlohmann::json& value) const {
  // The shortcut holds only if this origin stands exactly at `parent`; otherwise the key is looked
  // up as usual.
  if (!missing.empty() || node != &parent) return at(key);
  Origin next;
  next.file = file;
  next.node = &value;
  return next;
}

Origin Origin::at(std::size_t index) const {
  Origin next;
  next.file = file;
  next.node = node;
  if (missing.empty() && node && node->is_array() && index < node->size()) {
    next.node = &(*node)[index];
    return next;
  }
  next.missing = missing + "/" + std::to_string(index);
  return next;
}

std::string Origin::pointer() const {
  std::string path;
  if (file && node) locate(file->json, node, path);
  return path + missing;
}

void fail(const Origin& where, const std::string& what) {
  const std::string file = where.file ? where.file->name : "<scene>";
  const std::string pointer = where.pointer();
  throw SceneFault(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

namespace {
std::string dumpScalar(const nlohmann::json& value) {
  // With the default handler dump() throws on invalid UTF-8, which the cut in render can produce
  // by splitting a character.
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
  // 37 characters and the dots make 40 again.
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown - 3) + "...";
  return text;
}

}  // namespace axle
