#include "engine/store/data_dir.h"

#include <cstdlib>

namespace axle {

EnvLookup processEnvLookup() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::filesystem::path> defaultDataDir(const EnvLookup& env, std::string& error) {
  // Relative values of XDG_DATA_HOME are to be ignored, as the XDG base directory rules say.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "axle";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local/share/axle";
  error = "no data directory: set HOME or XDG_DATA_HOME, or pass --data-dir";
  return std::nullopt;
}

}  // namespace axle
