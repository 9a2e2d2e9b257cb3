// scripts/play.sh on a machine without a display says so at once, before it installs or
// builds anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

namespace fs = std::filesystem;

// What it says depends on whether xvfb-run is there to run it under: a fresh machine has not
// got it yet, and is told how to.
TEST(PlayScript, WithoutADisplayItStopsBeforeInstallingOrBuilding) {
  TempDir dir;
  const std::string script = std::string(AXLE_SOURCE_DIR) + "/scripts/play.sh";
  const std::string root = std::string(AXLE_SOURCE_DIR);
  // A PATH with only what the script needs before it stops: no xvfb-run on it.
  const fs::path bare = dir / "bin";
  fs::create_directories(bare);
  fs::create_symlink("/usr/bin/dirname", bare / "dirname");
  const bool haveXvfb = fs::exists("/usr/bin/xvfb-run");
  struct Case {
    std::string path;
    std::string hint;
  };
  std::vector<Case> cases{
      {bare.string(),
       "play: start it from a terminal on a desktop, or for a virtual display install the package "
       "xvfb (as root: " +
           root + "/scripts/install-deps.sh installs it) and run: xvfb-run -a " + script + " --seed 7\n"}};
  if (haveXvfb)
    cases.push_back(
        {"/usr/bin:/bin", "play: run it in a virtual display: xvfb-run -a " + script + " --seed 7\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string build = (dir / "build").string();
    const std::string errFile = (dir / "stderr.txt").string();
    std::vector<std::string> env{"PATH=" + c.path, "AXLE_BUILD_DIR=" + build};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bash = "/bin/bash";
    std::string path = script;
    std::string seed = "--seed";
    std::string seven = "7";
    char* argv[] = {bash.data(), path.data(), seed.data(), seven.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readText(errFile),
              "play: no display (DISPLAY and WAYLAND_DISPLAY are unset); nothing was installed or built\n" +
                  c.hint);
    EXPECT_FALSE(fs::exists(build)) << "it started building";
  }
}

}  // namespace
}  // namespace axle::test
