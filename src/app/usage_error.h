// Usage errors of the `axle` command (a bad option, argument or combination of them): every
// one is two lines on standard error and one exit status, whoever finds it (the command line
// parser or a command):
//
//   axle sim: --level 0: expected a level number from 1
//   axle sim: see `axle sim --help`
#pragma once

#include <string>
#include <string_view>

namespace axle {

// 64, EX_USAGE of sysexits.h: the statuses 1 (a failure) and 2 (refused level files) are taken.
inline constexpr int kUsageStatus = 64;

// Prints the two lines for `command` ("sim", "levels report") and returns kUsageStatus.
int usageError(std::string_view command, std::string_view message);

}  // namespace axle
