// One writer per data folder: a second process waits briefly for the folder, then refuses in
// one line; and the start-up clean-up leaves the temporary files of live writers alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/store/file_settings_store.h"
#include "scenarios/temp_dir.h"

namespace axle {
namespace {

using namespace std::chrono_literals;

// A process that holds a store on `dir` until it is told to let go (a byte on `release`) or
// killed; it says it holds it with a byte on `held`.
class Holder {
 public:
  // The parent blocks in the read until the child has answered. Each side closes the pipe ends it
  // does not use, so a child that dies before answering gives the parent end of file and held_
  // becomes false instead of the test hanging.
  explicit Holder(const std::filesystem::path& dir) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      FileSettingsStore store(dir, [](std::string_view) {});
      const bool ok = store.load() != FileSettingsStore::LoadResult::Unreadable;
      // Flushed before the byte is sent, so settings.json with holder = 1 is on disk when the
      // parent's constructor returns.
      store.writeInt("holder", 1);
      store.flush();
      const char byte = ok ? 1 : 0;
      if (::write(up[1], &byte, 1) != 1) ::_exit(3);
      char wait = 0;
      // End of file returns 0 and counts as a normal release. _exit skips the store's destructor,
      // so the folder is let go by the end of the process itself.
      if (::read(down[0], &wait, 1) < 0) ::_exit(4);
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    release_ = down[1];
    char byte = 0;
    held_ = ::read(up[0], &byte, 1) == 1 && byte == 1;
    ::close(up[0]);
  }
  ~Holder() {
    letGo();
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }
  void letGo() {
    if (release_ < 0) return;
    ::close(release_);  // the holder's read returns; it exits
    // Marks the descriptor as closed, so a second call, such as the destructor's, does nothing.
    release_ = -1;
  }
  // Reaps the child, so afterwards pid() is the id of a process that has really ended.
  void waitForExit() {
    letGo();
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(FolderLock, ASecondProcessIsRefusedInOneLineAndWritesNothing) {
  test::TempDir dir;
  Holder holder(dir.path());
  ASSERT_TRUE(holder.held());
  std::vector<std::string> reported;
  FileSettingsStore store(
      dir.path(), [&](std::string_view l) { reported.emplace_back(l); }, 100ms);
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Unreadable);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("in use by another Axle process"), std::string::npos) << reported[0];
  EXPECT_NE(reported[0].find(dir.path().string()), std::string::npos) << reported[0];
  // The refusal outlasts load(): the flush fails and the file keeps the holder's single entry.
  store.writeInt("second", 2);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(test::readText(dir / "settings.json"), "{\n  \"holder\": 1\n}\n");
}

TEST(FolderLock, ASecondProcessGetsTheFolderWhenTheFirstLetsGoInTime) {
  test::TempDir dir;
  Holder holder(dir.path());
  ASSERT_TRUE(holder.held());
  holder.letGo();
  // The child exits in its own time after letGo, so 10 s is an upper limit on the wait, not a
  // delay.
  FileSettingsStore store(
      dir.path(), [](std::string_view l) { ADD_FAILURE() << l; }, 10s);
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_EQ(store.readInt("holder"), 1);
}

// The default wait is long enough for a holder that lets go after a second, and gives up on one
// that holds on for three. (Which side of the bound each lands on, not how long it took.)
TEST(FolderLock, TheDefaultWaitOutlastsAShortHoldButNotALongOne) {
  struct Case {
    std::chrono::milliseconds hold;
    FileSettingsStore::LoadResult expected;
  } const cases[] = {{1000ms, FileSettingsStore::LoadResult::Loaded},
                     {3000ms, FileSettingsStore::LoadResult::Unreadable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold.count());
    test::TempDir dir;
    Holder holder(dir.path());
    ASSERT_TRUE(holder.held());
    std::thread release([&] {
      std::this_thread::sleep_for(c.hold);
      holder.letGo();
    });
    FileSettingsStore store(dir.path(), [](std::string_view) {});
    EXPECT_EQ(store.load(), c.expected);
    release.join();
  }
}

// With a wait of 0 ms the second store would be refused at once if the folder were held per store
// rather than per process.
TEST(FolderLock, StoresOfOneProcessShareTheFolder) {
  test::TempDir dir;
  FileSettingsStore first(
      dir.path(), [](std::string_view l) { ADD_FAILURE() << l; }, 0ms);
  FileSettingsStore second(
      dir.path(), [](std::string_view l) { ADD_FAILURE() << l; }, 0ms);
  EXPECT_EQ(first.load(), FileSettingsStore::LoadResult::FirstLaunch);
  EXPECT_EQ(second.load(), FileSettingsStore::LoadResult::FirstLaunch);
}

TEST(FolderLock, StartUpRemovesOnlyTemporariesNoLiveProcessOwns) {
  test::TempDir dir;
  pid_t dead = 0;
  {
    // Supplies the id of a process that has ended, and leaves a settings.json behind, which is why
    // the load below gives Loaded and not FirstLaunch.
    Holder gone(dir.path());
    gone.waitForExit();
    dead = gone.pid();
  }
  // The id in the name decides: the parent of the test process is still running, so this file must
  // stay.
  const std::string live = "settings.json.tmp-" + std::to_string(::getppid()) + "-a1b2c3";
  const std::string killed = "settings.json.tmp-" + std::to_string(dead) + "-d4e5f6";
  // Carries no process id, so no live owner can be found for it and it must go.
  const std::string unnamed = "settings.json.tmp-xyz";
  for (const auto& name : {live, killed, unnamed}) test::writeText(dir / name, "{\"gem\": ");
  FileSettingsStore store(dir.path(), [](std::string_view l) { ADD_FAILURE() << l; });
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_TRUE(std::filesystem::exists(dir / live)) << "a live writer's temporary file was removed";
  EXPECT_FALSE(std::filesystem::exists(dir / killed));
  EXPECT_FALSE(std::filesystem::exists(dir / unnamed));
}

}  // namespace
}  // namespace axle
