/*
 * Turns the pixels OpenGL has drawn into a PNG on disk. readFramebuffer passes its rows through
 * flipRows, so the Picture it returns is already in the top-first order that writePng hands to
 * stb.
 */
#include "render/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>

namespace axle {

void flipRows(Picture& picture) {
  const auto stride = static_cast<std::size_t>(picture.width) * 3;
  auto* data = picture.rgb.data();
  // The indices meet in the middle: height 5 swaps rows 0 and 4, then 1 and 3, and leaves row 2.
  for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(data + static_cast<std::size_t>(top) * stride,
                     data + static_cast<std::size_t>(top + 1) * stride,
                     data + static_cast<std::size_t>(bottom) * stride);
}

Picture readFramebuffer(int width, int height) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  // OpenGL's default pads rows to 4 bytes; a 5-pixel row of 15 bytes would take 16 and overrun the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  flipRows(p);
  return p;
}

bool writePng(const Picture& picture, const std::string& path, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0) {
    error = path + ": nothing to write (the window has no pixels)";
    return false;
  }
  if (!stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                      picture.width * 3)) {
    error = path + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace axle
