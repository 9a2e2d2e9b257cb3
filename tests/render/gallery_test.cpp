// `axle gallery` under its own Xvfb: every moment's picture is written at 1080 x 1920 and shows
// a picture, not a blank or a single colour. About eight seconds in the normal build; skipped
// under the sanitizers, where the same runs take minutes. Skipped where xvfb-run is missing.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/gallery_command.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

// Distinct colours in a coarse grid over the picture (a blank or flat one has one or two).
int coloursIn(const fs::path& png, int& width, int& height) {
  int n = 0;
  unsigned char* px = stbi_load(png.c_str(), &width, &height, &n, 3);
  if (!px) return 0;
  std::set<int> seen;
  for (int y = 0; y < height; y += 37)
    for (int x = 0; x < width; x += 29) {
      const unsigned char* p = px + 3 * (static_cast<std::size_t>(y) * width + x);
      seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  stbi_image_free(px);
  return static_cast<int>(seen.size());
}

TEST(Gallery, WritesEveryMomentAsAFullSizePicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "too slow under the sanitizers; the normal build runs it";
#endif
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("axle_gallery_" + std::to_string(::getpid()));
  const fs::path out = dir / "shots";  // made by the command
  fs::create_directories(dir);
  const fs::path axle = fs::path(AXLE_BINARY_DIR) / "src/app/axle";
  const int server = 200 + static_cast<int>(::getpid() % 20000);
  const std::string command = "xvfb-run -a -n " + std::to_string(server) + " -s '-screen 0 1280x1024x24' '" +
                              axle.string() + "' gallery --levels '" +
                              (fs::path(AXLE_SOURCE_DIR) / "levels").string() + "' --out '" + out.string() +
                              "' > '" + (dir / "log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  for (const char* name : kGalleryShots) {
    const fs::path png = out / (std::string(name) + ".png");
    ASSERT_TRUE(fs::exists(png)) << png;
    int w = 0, h = 0;
    EXPECT_GT(coloursIn(png, w, h), 12) << name << " looks blank";
    EXPECT_EQ(w, 1080) << name;
    EXPECT_EQ(h, 1920) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
            static_cast<long>(std::size(kGalleryShots)))
      << "only the pictures are left in the folder";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace axle
