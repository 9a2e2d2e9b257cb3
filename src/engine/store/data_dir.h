// Where stored progress and the analytics log live when no --data-dir is given:
// $XDG_DATA_HOME/axle when that is set to an absolute path, else ~/.local/share/axle.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace axle {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup processEnvLookup();

// nullopt with `error` set when neither XDG_DATA_HOME nor HOME is usable.
std::optional<std::filesystem::path> defaultDataDir(const EnvLookup& env, std::string& error);

}  // namespace axle
