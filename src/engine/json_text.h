// Parsing a JSON file's text into a value without trusting it: a number past double's range
// or nesting deep enough to exhaust the stack of whoever walks the value later is a fault
// with a line and column, like any syntax error, never an exception escaping or a crash.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace axle {

// Deeper arrays and objects than this are refused (our deepest files need a few dozen).
inline constexpr std::size_t kMaxJsonDepth = 512;

struct JsonText {
  bool ok = false;
  nlohmann::json value;
  // When !ok: where the parser stopped (from 1) and why, e.g. "syntax error while parsing
  // value - unexpected end of input; expected '[', '{', or a literal". The reason quotes the
  // text it stopped at; a caller reading secrets shows only the line.
  std::size_t line = 0, column = 0;
  std::string reason;
};

JsonText parseJsonText(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace axle
