// Screenshots: OpenGL's bottom-up rows become a top-down PNG.
#include "render/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "scenarios/temp_dir.h"

namespace axle {
namespace {

// Checks row flipping and PNG writing on pictures in which each byte holds its row's number, so a
// misplaced row shows at once. The pixels are three bytes each, with rows packed without padding.
// The tests flip in memory, read a written file back through stb_image, and make writes fail.
Picture rowsNumbered(int width, int height) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3))};
  for (int row = 0; row < height; ++row)
    for (int i = 0; i < width * 3; ++i)
      p.rgb[static_cast<std::size_t>(row * width * 3 + i)] = static_cast<std::uint8_t>(row);
  return p;
}

TEST(Screenshot, FlipReversesRowsOfOddAndEvenHeights) {
  // Height 1 has nothing to swap, 2 swaps its only pair, and 5 keeps its middle row 2 in place.
  for (int height : {1, 2, 5}) {
    Picture p = rowsNumbered(3, height);
    flipRows(p);
    for (int row = 0; row < height; ++row)
      for (int i = 0; i < 9; ++i)
        ASSERT_EQ(p.rgb[static_cast<std::size_t>(row * 9 + i)], height - 1 - row) << "height " << height;
  }
}

TEST(Screenshot, WritesAPngThatReadsBackTheSame) {
  const test::TempDir dir;
  const auto path = dir / "shot.png";
  Picture p = rowsNumbered(4, 3);
  p.rgb[0] = 255;  // the top-left pixel is red-ish: row order survives the file
  std::string error;
  ASSERT_TRUE(writePng(p, path.string(), error)) << error;
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels makes the decoded bytes match the layout of `rgb`, whatever the file
  // stores.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  EXPECT_TRUE(std::equal(p.rgb.begin(), p.rgb.end(), data));
  stbi_image_free(data);
}

TEST(Screenshot, UnwritablePathIsAOneLineErrorNamingIt) {
  std::string error;
  EXPECT_FALSE(writePng(rowsNumbered(2, 2), "/nonexistent-dir/shot.png", error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // This directory exists, so the failure below comes from the empty picture and not from the
  // path.
  const test::TempDir dir;
  EXPECT_FALSE(writePng(Picture{}, (dir / "empty.png").string(), error));
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png")) << "an empty picture leaves no file";
}

}  // namespace
}  // namespace axle
