/*
 * Prints a usage error under the command's name, or plain "axle" when the name is empty, with the
 * message passed through printable.
 */
#include "app/usage_error.h"

#include <cstdio>

#include "engine/printable.h"

namespace axle {

int usageError(std::string_view command, std::string_view message) {
  const std::string name = command.empty() ? "axle" : "axle " + std::string(command);
  std::fprintf(stderr, "%s: %s\n%s: see `%s --help`\n", name.c_str(), printable(std::string(message)).c_str(),
               name.c_str(), name.c_str());
  return kUsageStatus;
}

}  // namespace axle
