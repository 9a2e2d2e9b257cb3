/*
 * Walks UTF-8 text from the front, one sequence at a time, to validate it or to rewrite it for
 * display. Both public functions take each step from sequenceLength, where 0 means the bytes at
 * the front are malformed: isValidUtf8 stops there, while printable escapes one byte and goes on.
 */
#include "engine/printable.h"

#include <cstdint>

namespace axle {

namespace {

// The length of the UTF-8 sequence at the start of `s`, or 0 when it is malformed.
std::size_t sequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // Reads the first byte unchecked, so `s` must not be empty; both callers loop only while text
  // remains.
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t min = 0, code = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2, min = 0x80, code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3, min = 0x800, code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed; this also keeps the loop below within
  // the view.
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xc0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  // `min` rejects overlong forms: e0 80 80 decodes to 0, below 0x800.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return n;
}

// The code point of a well-formed sequence of `n` bytes.
std::uint32_t codePoint(std::string_view s, std::size_t n) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i]));
  };
  if (n == 2) return ((byte(0) & 0x1fu) << 6) | (byte(1) & 0x3fu);
  if (n == 3) return ((byte(0) & 0x0fu) << 12) | ((byte(1) & 0x3fu) << 6) | (byte(2) & 0x3fu);
  // Four-byte sequences need no decoding, since every code point breaksTheLine looks for takes two
  // or three bytes.
  return 0;
}

// C1 controls (a terminal takes U+009B for an escape sequence) and the line and paragraph
// separators (which some viewers break lines at).
bool breaksTheLine(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

void appendCodePoint(std::string& out, std::uint32_t code) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u";
  // Four digits suffice because the largest code passed in is 0x2029.
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(code >> shift) & 0xf];
}

void appendHex(std::string& out, std::uint8_t b) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xf];
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = sequenceLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto b = static_cast<std::uint8_t>(text.front());
    const std::size_t n = sequenceLength(text);
    if (n > 1 && breaksTheLine(codePoint(text, n))) {
      appendCodePoint(out, codePoint(text, n));
    } else if (n > 1) {
      out.append(text.substr(0, n));
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\t') {
      out += "\\t";
    } else if (n == 0 || b < 0x20 || b == 0x7f) {
      appendHex(out, b);
    } else {
      out += static_cast<char>(b);
    }
    // After a malformed byte only that byte is skipped, so e2 41 gives "\xe2" and then "A".
    text.remove_prefix(n > 1 ? n : 1);
  }
  return out;
}

}  // namespace axle
