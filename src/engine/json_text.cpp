#include "engine/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/printable.h"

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
  bool start_object(std::size_t n) {
    keys_.emplace_back();
    return deeper() && dom_.start_object(n);
  }
  bool key(string_t& v) {
    if (!keys_.back().insert(v).second) {
      duplicate_ = v;
      return false;
    }
    return dom_.key(v);
  }
  bool end_object() {
    --depth_;
    keys_.pop_back();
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
  std::optional<std::string> duplicate_;  // a key met twice in one object

 private:
  std::vector<std::set<std::string>> keys_;  // per open object, the keys read so far
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
};

// The common case quickly: plain ASCII JSON read straight into the value, as the library's
// parser would build it (non-negative integers unsigned, negative ones signed, the rest double;
// a repeated key keeps its last value). It gives up on anything it does not take for certain
// (a fault, a byte past ASCII, a \u escape, a byte order mark, a number past 64 bits or
// double's range), and the library's parser then reads the text again, so every verdict and
// every error text is the library's own.
class FastParser {
 public:
  FastParser(std::string_view text, std::size_t maxDepth)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  // A key met twice in one object stops the parse; just past the second one's closing quote.
  std::optional<std::string> duplicate;
  std::size_t duplicateEnd = 0;

  bool parse(Json& out) {
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool take(char c) {
    skipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  bool value(Json& out, std::size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return literal("true", out, true);
      case 'f':
        return literal("false", out, false);
      case 'n':
        return literal("null", out, nullptr);
      default:
        return number(out);
    }
  }

  template <class T>
  bool literal(std::string_view word, Json& out, T v) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    out = v;
    return true;
  }

  bool object(Json& out, std::size_t depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    out = Json::object();
    auto& members = *out.get_ptr<Json::object_t*>();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    do {
      key.clear();
      skipSpace();
      if (p_ == end_ || *p_ != '"' || !string(key)) return false;
      const char* const keyEnd = p_;
      if (!take(':')) return false;
      skipSpace();
      // Read straight into the member. Keys mostly come in no order, so a hint would not save
      // the search.
      const auto [member, added] = members.try_emplace(key);
      if (!added) {
        duplicate = key;
        duplicateEnd = static_cast<std::size_t>(keyEnd - begin_);
        return false;
      }
      if (!value(member->second, depth)) return false;
    } while (take(','));
    return take('}');
  }

  bool array(Json& out, std::size_t depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    out = Json::array();
    auto& items = *out.get_ptr<Json::array_t*>();
    // Most arrays are vectors and colours: room for four saves them two regrowths.
    items.reserve(4);
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    do {
      skipSpace();
      if (!value(items.emplace_back(), depth)) return false;
    } while (take(','));
    return take(']');
  }

  // At the opening quote.
  bool string(std::string& out) {
    const char* from = ++p_;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(from, p_);
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x80) return false;
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(from, p_);
      if (++p_ == end_) return false;
      switch (*p_) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;  // \u and faults: the library's parser
      }
      from = ++p_;
    }
    return false;
  }

  bool digits() {
    const char* from = p_;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != from;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(Json& out) {
    const char* from = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0')
      ++p_;
    else
      digits();
    bool integer = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
      integer = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
      integer = false;
    }
    if (integer && negative) return convert<Json::number_integer_t>(from, out);
    if (integer) return convert<Json::number_unsigned_t>(from, out);
    return convert<Json::number_float_t>(from, out);
  }

  template <class T>
  bool convert(const char* from, Json& out) {
    T v{};
    const auto [ptr, ec] = std::from_chars(from, p_, v);
    if (ec != std::errc{} || ptr != p_) return false;
    if constexpr (std::is_floating_point_v<T>)
      if (!std::isfinite(v)) return false;
    out = v;
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::size_t maxDepth_;
};

// Walks the text for the library's parser and keeps how far it has read, so a fault found in
// a callback (a repeated key) can be placed.
class TrackedChar {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar(const char* p, const char** furthest) : p_(p), furthest_(furthest) {}
  reference operator*() const { return *p_; }
  TrackedChar& operator++() {
    *furthest_ = ++p_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChar& other) const { return p_ == other.p_; }

 private:
  const char* p_;
  const char** furthest_;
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
  // The library's reader takes a NUL byte for the end of the text and never looks past it.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    position(text, nul + 1, out);
    out.reason = "a NUL byte (a JSON text holds none)";
    return out;
  }
  auto duplicate = [&](const std::string& key, std::size_t end) {
    out.value = nullptr;
    position(text, end, out);
    out.reason = printable("\"" + key + "\" appears twice in one object");
    return out;
  };
  FastParser fast(text, maxDepth);
  if (fast.parse(out.value)) {
    out.ok = true;
    return out;
  }
  if (fast.duplicate) return duplicate(*fast.duplicate, fast.duplicateEnd);
  out.value = nullptr;
  Capture capture(out.value, maxDepth);
  const char* furthest = text.data();
  const char* const end = text.data() + text.size();
  if (Json::sax_parse(TrackedChar(text.data(), &furthest), TrackedChar(end, &furthest), &capture)) {
    out.ok = true;
    return out;
  }
  if (capture.duplicate_)
    return duplicate(*capture.duplicate_, static_cast<std::size_t>(furthest - text.data()));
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
