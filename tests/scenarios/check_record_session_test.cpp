// `axle sim` checks every level unless the data directory's check record vouches for the very
// bytes of every file, checked by this same program; whatever the record says, a broken scene
// is refused when it loads, with its error, and never crashes the game.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "engine/scenefile/check_record.h"
#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// A copy of the repository's levels (the build list, the level files and the prefabs).
std::filesystem::path copyLevels(const TempDir& root) {
  const auto levels = root / "levels";
  std::filesystem::create_directories(levels);
  for (const auto& entry : std::filesystem::directory_iterator(repoLevels()))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      std::filesystem::copy_file(entry.path(), levels / entry.path().filename());
  std::filesystem::copy(repoLevels() / "prefabs", levels / "prefabs");
  return levels;
}

// Level 2 loses the object the car heads for: a layout rule finds it, a load must refuse it.
void breakLevel2(const std::filesystem::path& levels) {
  std::string text = readText(levels / "level02.json");
  const std::string name = R"("name": "winbase")";
  const auto at = text.find(name);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, name.size(), R"("name": "winbaze")");
  writeText(levels / "level02.json", text);
}

std::string reencoded(const std::string& text, const std::function<void(CheckRecord&)>& change) {
  auto record = decodeCheckRecord(text);
  if (!record) return "";
  change(*record);
  return encodeCheckRecord(*record).value_or("");
}

class CheckRecordSession : public ::testing::Test {
 protected:
  CheckRecordSession() : s(copyLevels(root)) {}
  std::filesystem::path record() const { return s.dataDir() / kCheckRecordFile; }
  RunResult start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--seconds", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    return s.sim("", args);
  }
  TempDir root;
  Scenario s;
};

TEST_F(CheckRecordSession, ABrokenLevelIsFoundUnlessTheRecordVouchesForItsVeryBytes) {
  ASSERT_EQ(start().status, 0);
  const std::string good = readText(record());
  ASSERT_TRUE(decodeCheckRecord(good)) << good;
  breakLevel2(s.levels());
  const std::string broken = readText(s.levels() / "level02.json");

  struct Case {
    const char* name;
    std::string record;  // empty: none
  };
  const Case cases[] = {
      {"Missing", ""},
      {"Stale", good},
      {"Truncated", good.substr(0, good.size() / 2)},
      {"LastLineLost", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
      {"Garbage", "not a record\n"},
      {"OtherProgram", reencoded(good, [](CheckRecord& r) { r.program = std::string(40, '0'); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(record());
    if (!c.record.empty()) writeText(record(), c.record);
    const auto run = start();
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("level02.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("winbase"), std::string::npos) << run.err;
    if (!c.record.empty()) {
      EXPECT_EQ(readText(record()), c.record) << "a refused start writes nothing";
    }
  }

  // A record forged to vouch for the broken file lets the game start; the load still refuses it.
  writeText(record(), reencoded(good, [&](CheckRecord& r) {
              for (auto& file : r.files)
                if (file.relative == "level02.json") file.hash = contentHash(broken);
            }));
  ASSERT_EQ(start().status, 0) << "the record was trusted";
  const auto run = start({"--level", "2"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("level02.json"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("winbase"), std::string::npos) << run.err;
}

TEST_F(CheckRecordSession, ACheckedStartWritesTheRecordADesignerRunWritesNone) {
  const auto designer = start({"--level", "3"});
  ASSERT_EQ(designer.status, 0) << designer.err;
  EXPECT_FALSE(std::filesystem::exists(s.dataDir())) << "a run of one level writes nothing";

  ASSERT_EQ(start().status, 0);
  const std::string first = readText(record());
  const auto names = decodeCheckRecord(first);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->files.front().relative, "build.json");
  std::vector<std::string> files;
  for (const auto& file : names->files) files.push_back(file.relative);
  for (const char* file : {"level01.json", "level50.json", "prefabs/main_car.json", "prefabs/diamonds.json"})
    EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file << " is not in\n" << first;

  // A level changed and checked again earns a new record; an unchanged start keeps it.
  std::string text = readText(s.levels() / "level05.json");
  writeText(s.levels() / "level05.json", text + "\n");
  ASSERT_EQ(start().status, 0);
  const std::string second = readText(record());
  EXPECT_NE(second, first);
  ASSERT_EQ(start().status, 0);
  EXPECT_EQ(readText(record()), second);
}

// A start killed while it wrote the record leaves a temporary behind; the next start holding
// the folder removes it (not one a live process may still be writing).
TEST_F(CheckRecordSession, AStartRemovesTheRecordTemporariesOfDeadProcesses) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  std::filesystem::create_directories(s.dataDir());
  const auto dead =
      s.dataDir() / (std::string(kCheckRecordFile) + ".tmp-" + std::to_string(child) + "-a1b2c3");
  const auto live =
      s.dataDir() / (std::string(kCheckRecordFile) + ".tmp-" + std::to_string(::getpid()) + "-d4e5f6");
  writeText(dead, "axle");
  writeText(live, "axle");
  ASSERT_EQ(start().status, 0);
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(live));
}

}  // namespace
}  // namespace axle::test
