// Helpers shared by the fuzz targets: one input split into several files or values, a scratch
// folder of the process's own, and a check that stops the run on a broken promise.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace axle::fuzz {

// Parts of an input are separated by this line, so a seed stays readable in an editor.
inline constexpr std::string_view kSeparator = "\n---\n";

inline std::vector<std::string> splitInput(const std::uint8_t* data, std::size_t size, std::size_t maxParts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < maxParts) {
    const auto at = rest.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(rest);
  return parts;
}

// A fresh folder for this process, removed at exit.
inline const std::filesystem::path& scratchDir(const char* target) {
  static const std::filesystem::path dir = [&] {
    auto d =
        std::filesystem::temp_directory_path() / (std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::atexit([] { std::filesystem::remove_all(scratchDir(nullptr)); });
    return d;
  }();
  return dir;
}

inline void writeFile(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A broken promise: said, then abort() so libFuzzer keeps the input.
inline void require(bool holds, const char* promise, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Error messages are one line each.
inline void requireOneLine(std::string_view message) {
  require(message.find('\n') == std::string_view::npos && message.find('\r') == std::string_view::npos,
          "an error is one line", message);
}

}  // namespace axle::fuzz
