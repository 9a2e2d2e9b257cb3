// Writing the window's picture to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace axle {

// An 8-bit RGB picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// Reverses the row order in place (OpenGL reads rows from the bottom).
void flipRows(Picture& picture);
// Reads the current read framebuffer (needs a GL context), rows from the top.
Picture readFramebuffer(int width, int height);
// False with a one-line error naming the file.
bool writePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace axle
