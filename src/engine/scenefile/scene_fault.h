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

// Where a JSON value was written: its file and JSON pointer ("" is the document itself).
struct Origin {
  const SourceFile* file = nullptr;
  std::string pointer;

  Origin at(std::string_view key) const;
  Origin at(std::size_t index) const;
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
