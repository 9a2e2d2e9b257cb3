// A picture of an engine's current state in a PNG file, drawn by the window (which the
// `axle` command loads as a module, app/window_module.h). Needs a display.
#pragma once

#include <filesystem>
#include <string>

namespace axle {

class Engine;

inline constexpr int kPictureWidth = 540;  // the window's default size
inline constexpr int kPictureHeight = 960;

// False with a one-line error (no display, a build without the window, an unwritable file).
bool writePicture(Engine& engine, const std::filesystem::path& file, int width, int height,
                  std::string& error);

}  // namespace axle
