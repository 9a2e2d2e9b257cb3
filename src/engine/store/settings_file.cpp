#include "engine/store/settings_file.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/printable.h"

namespace axle {

namespace {

using Json = nlohmann::json;

// Reads exactly one flat object of numbers; the first thing that is not gives the reason.
class FlatReader final : public nlohmann::json_sax<Json> {
 public:
  SettingsValues values;
  std::string why;

  bool null() override { return refuse("null"); }
  bool boolean(bool) override { return refuse("a boolean"); }
  bool string(string_t&) override { return refuse("a string"); }
  bool binary(binary_t&) override { return refuse("binary data"); }
  bool start_array(std::size_t) override { return refuse("an array"); }
  bool end_array() override { return false; }

  // The parser reports negative integers here and the others through number_unsigned. Both are
  // wider than int, so the range is checked before the cast: 3000000000 is refused rather than
  // wrapped.
  bool number_integer(number_integer_t v) override {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return fail("\"" + key_ + "\": " + std::to_string(v) + " does not fit an int");
    return put(static_cast<int>(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max()))
      return fail("\"" + key_ + "\": " + std::to_string(v) + " does not fit an int");
    return put(static_cast<int>(v));
  }
  // The literal text, so the float is read straight from its digits (no detour via double).
  bool number_float(number_float_t, const string_t& text) override {
    // An integer too long for 64 bits reaches here too; it must not turn into a float.
    if (text.find_first_of(".eE") == std::string::npos)
      return fail("\"" + key_ + "\": " + text + " does not fit an int");
    float v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // 1e40 fits a double but not a float: from_chars calls it out of range and the file is
    // refused.
    if (ec != std::errc{} || ptr != end || !std::isfinite(v))
      return fail("\"" + key_ + "\": " + text + " is not a float");
    return put(v);
  }

  bool start_object(std::size_t) override {
    if (depth_ > 0) return refuse("an object");
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    key_ = k;
    // Checked here because emplace() in put() would silently keep the first value.
    if (values.find(k) != values.end()) return fail("\"" + key_ + "\" appears twice");
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    std::string message = e.what();
    if (const auto at = message.find("] "); at != std::string::npos) message.erase(0, at + 2);
    return fail(message);
  }

 private:
  // At depth 0 no key has been read yet, so the reason speaks of the whole text instead of a key.
  bool refuse(const char* what) {
    if (depth_ == 0) return fail(std::string("expected an object of numbers, got ") + what);
    return fail("\"" + key_ + "\": expected an int or a float, got " + what);
  }
  bool put(MemorySettingsStore::Value v) {
    if (depth_ == 0) return fail("expected an object of numbers, got a number");
    values.emplace(key_, v);
    return true;
  }
  // Keys and the parser's text come from the file: escaped so the reason stays one line.
  bool fail(const std::string& reason) {
    // The first reason wins; returning false makes the parser stop.
    if (why.empty()) why = printable(reason);
    return false;
  }

  int depth_ = 0;
  std::string key_;
};

}  // namespace

std::string formatSettingsFloat(float value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, ec == std::errc{} ? end : buf);
  // 1.0f comes out as "1" and becomes "1.0", while "1e+20" already reads as a float. The n catches
  // inf and nan, which get no suffix.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string encodeSettings(const SettingsValues& values) {
  std::string text = "{";
  const char* separator = "\n";
  for (const auto& [key, value] : values) {
    text += separator;
    text += "  ";
    // dump() quotes and escapes the key; with the replace handler, invalid UTF-8 turns into U+FFFD
    // instead of throwing.
    text += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    text += ": ";
    if (const int* i = std::get_if<int>(&value)) {
      text += std::to_string(*i);
    } else {
      text += formatSettingsFloat(std::get<float>(value));
    }
    separator = ",\n";
  }
  // An empty map gives "{}" on one line; otherwise the last entry still needs its line break.
  text += values.empty() ? "}\n" : "\n}\n";
  return text;
}

bool decodeSettings(std::string_view text, SettingsValues& out, std::string& why) {
  // The library's reader would stop at a NUL byte and take what came before for the whole file.
  if (text.find('\0') != std::string_view::npos) {
    why = "a NUL byte at offset " + std::to_string(text.find('\0')) + " (a JSON text holds none)";
    return false;
  }
  FlatReader reader;
  const bool ok = Json::sax_parse(text, &reader);
  if (!ok || !reader.why.empty()) {
    why = reader.why.empty() ? "not a settings object" : reader.why;
    return false;
  }
  out = std::move(reader.values);
  return true;
}

}  // namespace axle
