#include "engine/json_text.h"

#include <algorithm>

namespace axle {

namespace {

using Json = nlohmann::json;

// Builds the value as the library's own parser does, but keeps where and why it failed
// instead of throwing.
class Capture {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Capture(Json& out, std::size_t maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
  bool string(string_t& v) { return dom_.string(v); }
  bool binary(binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  bool key(string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }

  template <class Exception>
  bool parse_error(std::size_t byte, const std::string&, const Exception& e) {
    byte_ = byte;
    reason_ = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: why" -> "why"
    if (const auto at = reason_.find("] "); at != std::string::npos) reason_.erase(0, at + 2);
    if (reason_.starts_with("parse error"))
      if (const auto colon = reason_.find(": "); colon != std::string::npos) reason_.erase(0, colon + 2);
    return false;
  }

  std::size_t byte_ = 0;
  std::string reason_;
  bool tooDeep_ = false;

 private:
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
};

// Line and column (both from 1) of the byte before `offset`, where the parser stopped.
void position(std::string_view text, std::size_t offset, JsonText& out) {
  const std::size_t end = std::min(offset > 0 ? offset - 1 : 0, text.size());
  out.line = 1;
  out.column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++out.line;
      out.column = 1;
    } else {
      ++out.column;
    }
  }
}

// The offset just past the first bracket nested deeper than `maxDepth` in text that is valid
// JSON up to there.
std::size_t firstTooDeep(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

JsonText parseJsonText(std::string_view text, std::size_t maxDepth) {
  JsonText out;
  Capture capture(out.value, maxDepth);
  if (Json::sax_parse(text, &capture)) {
    out.ok = true;
    return out;
  }
  out.value = nullptr;
  if (capture.tooDeep_) {
    position(text, firstTooDeep(text, maxDepth), out);
    out.reason = "nested deeper than " + std::to_string(maxDepth) + " arrays and objects";
    return out;
  }
  position(text, capture.byte_, out);
  if (capture.reason_.empty()) capture.reason_ = "not valid JSON";
  out.reason = std::move(capture.reason_);
  return out;
}

}  // namespace axle
