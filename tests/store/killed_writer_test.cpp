// A writer killed at any moment must leave settings.json either as it was or as it became,
// never half written: the player's progress survives a crash or a power cut mid-save.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/store/file_settings_store.h"
#include "engine/store/settings_file.h"
#include "scenarios/temp_dir.h"

namespace axle {
namespace {

// Writes consistent triples forever: "a" == "b" == n and "f" == n / 4. Signals the parent
// through `ready` once the first one is on disk.
[[noreturn]] void writeForever(const std::filesystem::path& dataDir, int ready) {
  FileSettingsStore store(dataDir, [](std::string_view) {});
  store.load();
  int n = store.readInt("a").value_or(0);
  bool signalled = false;
  for (;;) {
    ++n;
    store.writeInt("a", n);
    store.writeFloat("f", static_cast<float>(n) / 4);
    // A bigger file makes a torn write more likely to show.
    for (int k = 0; k < 64; ++k) store.writeInt("pad" + std::to_string(k), n + k);
    store.writeInt("b", n);
    if (store.flush() && !signalled) {
      signalled = true;
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) ::_exit(3);
    }
  }
}

// Waits up to `millis` for the writer's first save; a writer that never saves fails the test
// at once rather than holding it until the test runner's timeout.
bool firstSaveWithin(int fd, int millis) {
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&p, 1, millis) == 1 && (p.revents & POLLIN) && ::read(fd, &byte, 1) == 1;
}

TEST(KilledWriter, AlwaysLeavesACompleteReadableFile) {
  test::TempDir dir;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> micros(0, 5000);
  int lastSeen = 0;
  for (int round = 0; round < 40; ++round) {
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipefd[0]);
      writeForever(dir.path(), pipefd[1]);
    }
    ::close(pipefd[1]);
    const bool saved = firstSaveWithin(pipefd[0], 10'000);
    ::close(pipefd[0]);
    if (!saved) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      FAIL() << "the writer never saved";
    }
    ::usleep(static_cast<useconds_t>(micros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

    SettingsValues values;
    std::string why;
    ASSERT_TRUE(decodeSettings(test::readText(dir / "settings.json"), values, why))
        << "round " << round << ": " << why;
    ASSERT_EQ(values.size(), 67u) << "round " << round;
    const int a = std::get<int>(values.at("a"));
    EXPECT_EQ(std::get<int>(values.at("b")), a) << "round " << round;
    EXPECT_EQ(std::get<float>(values.at("f")), static_cast<float>(a) / 4) << "round " << round;
    EXPECT_EQ(std::get<int>(values.at("pad63")), a + 63) << "round " << round;
    EXPECT_GT(a, lastSeen) << "a save that was on disk got lost";
    lastSeen = a;

    // The next start finds it loadable and cleans what the killed writer left.
    FileSettingsStore store(dir.path(), [](std::string_view line) { ADD_FAILURE() << line; });
    EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  }
}

}  // namespace
}  // namespace axle
