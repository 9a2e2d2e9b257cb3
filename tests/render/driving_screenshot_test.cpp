// A screenshot of the first level mid-drive under Xvfb, taken by `axle sim --screenshot`: after
// a drag to the right the car stands wide and high on the track, which a run without the drag
// does not. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace axle {
namespace {

namespace fs = std::filesystem;

bool hasXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// What the screenshot shows of the player's car: the horizontal span of the wheels' near-black
// pixels and the top row of the body's blue, as shares of the picture's width and height.
struct CarOnScreen {
  float wheelSpan = 0;
  float bodyTop = 1;
};

CarOnScreen measure(const fs::path& png) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  if (!px) throw std::runtime_error("cannot read " + png.string());
  int left = w, right = -1, top = h;
  // The wheels stand in the lower half, the car a little left of the middle; the rival races on
  // its lane right of the road's edge, which never comes left of 0.7 of the width below a third
  // of the height, where the widest car's wheels stay.
  const int besideLane = w * 7 / 10;
  for (int y = h / 3; y < h; ++y) {
    for (int x = 0; x < besideLane; ++x) {
      const unsigned char* p = px + 3 * (y * w + x);
      if (y >= h / 2 && p[0] < 40 && p[1] < 40 && p[2] < 45) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
      if (p[2] > 150 && p[0] < 80 && p[1] > 60 && p[1] < 130) top = std::min(top, y);
    }
  }
  stbi_image_free(px);
  return {right < left ? 0.0f : static_cast<float>(right - left) / static_cast<float>(w),
          static_cast<float>(top) / static_cast<float>(h)};
}

class DrivingScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hasXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    dir = fs::temp_directory_path() / ("axle_drive_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  CarOnScreen shoot(const std::string& name, const std::string& script) {
    const fs::path scriptFile = dir / (name + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path png = dir / (name + ".png");
    const fs::path axle = fs::path(AXLE_BINARY_DIR) / "src/app/axle";
    const int server = 100 + static_cast<int>(::getpid() % 20000);
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(server) +
                                " -s '-screen 0 1280x720x24' '" + axle.string() + "' sim --levels '" +
                                (fs::path(AXLE_SOURCE_DIR) / "levels").string() + "' --data-dir '" +
                                (dir / name).string() + "' --script '" + scriptFile.string() +
                                "' --seconds 0 --screenshot '" + png.string() + "' > '" +
                                (dir / (name + ".log")).string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return measure(png);
  }
  fs::path dir;
};

TEST_F(DrivingScreenshot, MidDriveTheDraggedCarStandsWideAndHigh) {
  const CarOnScreen narrow = shoot("narrow", "wait 0.5\npress startgame\nwait 2.4\n");
  const CarOnScreen wide = shoot("wide", "wait 0.5\npress startgame\nwait 1\ndrag 300 0.8\nwait 0.6\n");
  EXPECT_LT(narrow.wheelSpan, 0.35f);
  EXPECT_GT(wide.wheelSpan, 0.5f);                  // the wheels spread wide ...
  EXPECT_LT(wide.wheelSpan, 0.98f);                 // ... and stay in the picture
  EXPECT_LT(wide.bodyTop, narrow.bodyTop - 0.05f);  // the lifted body shows higher up
}

}  // namespace
}  // namespace axle
