// Text from a file or the command line, made safe to put in a one-line message: control
// characters and bytes that are not UTF-8 are written as escapes, so a crafted name can
// neither break the line nor fake a second one.
#pragma once

#include <string>
#include <string_view>

namespace axle {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);
// `text` with "\n", "\r", "\t", "\\x1b"-style escapes for control bytes, DEL and stray bytes,
// and "\\u0085"-style ones for the C1 controls and U+2028 / U+2029.
std::string printable(std::string_view text);

}  // namespace axle
