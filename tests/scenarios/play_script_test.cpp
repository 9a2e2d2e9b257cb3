// scripts/play.sh on a machine without a display says so at once, before it installs or
// builds anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// Runs the script under bash as a child process, then checks its exit status, its exact error text
// and that the build directory was never created. The child gets only the two variables listed
// here, so a display set for the test itself cannot reach it.
TEST(PlayScript, WithoutADisplayItStopsBeforeInstallingOrBuilding) {
  TempDir dir;
  const std::string script = std::string(AXLE_SOURCE_DIR) + "/scripts/play.sh";
  const std::string build = (dir / "build").string();
  const std::string errFile = (dir / "stderr.txt").string();
  std::vector<std::string> env{"PATH=/usr/bin:/bin", "AXLE_BUILD_DIR=" + build};
  std::vector<char*> envp;
  // These pointers refer into env's strings, so env must not change until the spawn; the null
  // entry ends the list.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string bash = "/bin/bash";
  std::string path = script;
  char* argv[] = {bash.data(), path.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit status is meaningful only after a normal exit, so a child killed by a signal stops
  // the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readText(errFile),
            "play: no display (set DISPLAY or run under xvfb-run); nothing was installed or built\n");
  EXPECT_FALSE(std::filesystem::exists(build)) << "it started building";
}

}  // namespace
}  // namespace axle::test
