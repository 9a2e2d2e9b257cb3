// Window tests under Xvfb: a test of this kind starts its own test program again inside
// `xvfb-run` with one InXvfb test selected (those skip when run on their own), then checks what
// the inner run left behind. Skipped where xvfb-run is not installed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace axle {

namespace fs = std::filesystem;

// Set for the inner run: where it writes its results.
inline const char* const kOutEnv = "AXLE_RENDER_XVFB_OUT";

inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (fs::exists(fs::path(dirs.substr(at, end - at)) / program)) return true;
    at = end + 1;
  }
  return false;
}

// Runs one InXvfb test (Suite.Name) of this program under Xvfb; returns its exit status.
inline int runInXvfb(const std::string& test, const fs::path& out) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // Tests run in parallel: start looking for a free X display at a number of our own.
  const int firstServer = 100 + static_cast<int>(::getpid() % 20000);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Mesa's driver leaks a little at exit; that is not ours to report.
  const std::string asanOptions =
      std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  const std::string command = std::string(kOutEnv) + "='" + out.string() + "' ASAN_OPTIONS='" + asanOptions +
                              "' xvfb-run -a -n " + std::to_string(firstServer) +
                              " -s '-screen 0 1280x720x24' '" + self + "' --gtest_filter=" + test + " > '" +
                              out.string() + ".log' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    dir = fs::temp_directory_path() / ("axle_window_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  void run(const std::string& test, const fs::path& out) {
    ASSERT_EQ(runInXvfb(test, out), 0) << readAll(out.string() + ".log");
    ASSERT_TRUE(fs::exists(out)) << readAll(out.string() + ".log");
  }
  fs::path dir;
};

// The inner runs: skipped unless started by the tests above.
class InXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* out = std::getenv(kOutEnv);
    if (!out) GTEST_SKIP() << "runs only inside xvfb-run, started by WindowUnderXvfb";
    outPath = out;
  }
  std::string outPath;
};

}  // namespace axle
