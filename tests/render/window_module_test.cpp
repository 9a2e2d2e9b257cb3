// The `axle` command loads the window as a module (app/window_module.h) for `play` and
// `sim --screenshot`, and links none of the window's libraries itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "xvfb_run.h"

namespace axle {
namespace {

const fs::path kAxle = fs::path(AXLE_BINARY_DIR) / "src/app/axle";

std::string output(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

TEST(WindowModule, TheCommandLinksNoWindowLibrary) {
  const std::string libraries = output("ldd '" + kAxle.string() + "'");
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* library : {"libglfw", "libepoxy", "libX11", "libcairo", "libimgui"})
    EXPECT_EQ(libraries.find(library), std::string::npos) << library << " in\n" << libraries;
}

// The inner run: the command plays a second and takes pictures, through the module.
TEST_F(InXvfb, CommandPlaysAndDrawsThroughTheModule) {
  const fs::path dir = fs::path(outPath).parent_path();
  const std::string common = " --data-dir '" + (dir / "data").string() + "' --levels '" + AXLE_SOURCE_DIR +
                             "/levels' --seconds 1 --screenshot ";
  const std::string play =
      output("'" + kAxle.string() + "' play" + common + "'" + (dir / "play.png").string() + "' 2>&1");
  EXPECT_NE(play.find("axle play: wrote"), std::string::npos) << play;
  const std::string sim =
      output("'" + kAxle.string() + "' sim" + common + "'" + (dir / "sim.png").string() + "' 2>&1");
  EXPECT_NE(sim.find("axle sim: wrote"), std::string::npos) << sim;
  if (!HasFailure()) std::ofstream(outPath) << "drawn\n";
}

TEST_F(WindowUnderXvfb, TheCommandPlaysAndDrawsThroughItsWindowModule) {
  run("InXvfb.CommandPlaysAndDrawsThroughTheModule", dir / "module.txt");
  for (const char* picture : {"play.png", "sim.png"})
    EXPECT_EQ(readAll(dir / picture).substr(0, 4), "\x89PNG") << picture;
}

}  // namespace
}  // namespace axle
