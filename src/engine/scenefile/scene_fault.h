// The one-line error a broken scene file is refused with: "<file>: <json path>: <what>".
// The loader throws SceneFault at the first fault it meets and SceneLibrary catches it, so no
// fault leaves the scene-file code as an exception.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/printable.h"

namespace axle {

// A parsed file, named as error lines show it.
struct SourceFile {
  std::string name;
  nlohmann::json json;
};

// Where a JSON value was written: its file and its place in the document. The place is kept as
// the value itself (documents stay put in the cache) plus, for a key or index the document does
// not have, the JSON-pointer steps past the last value that exists; the JSON pointer text is
// made only when a fault is raised.
struct Origin {
  Origin() = default;
  explicit Origin(const SourceFile* source) : file(source), node(source ? &source->json : nullptr) {}

  const SourceFile* file = nullptr;
  const nlohmann::json* node = nullptr;
  std::string missing;  // steps past `node`, "" when `node` is the place itself

  Origin at(std::string_view key) const;
  Origin at(std::size_t index) const;
  // The place of `value`, the member `key` of `parent`, without looking the key up again when
  // this is the place of `parent`.
  Origin at(std::string_view key, const nlohmann::json& parent, const nlohmann::json& value) const;
  // The JSON pointer of the place ("" is the document itself).
  std::string pointer() const;
};

class SceneFault : public std::runtime_error {
 public:
  // Names and keys come from the file: escaped, so the line stays one line.
  explicit SceneFault(const std::string& line) : std::runtime_error(printable(line)) {}
};

[[noreturn]] void fail(const Origin& where, const std::string& what);
// A short rendering of a JSON value for "got ..." in messages.
std::string describeValue(const nlohmann::json& value);

}  // namespace axle
