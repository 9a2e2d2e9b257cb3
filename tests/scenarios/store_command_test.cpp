// `axle store`: values set from the command line keep the type their text shows.
#include <gtest/gtest.h>

#include "app/usage_error.h"
#include "engine/store/file_settings_store.h"
#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(StoreCommand, SetInfersTheTypeFromTheValue) {
  struct Case {
    const char* value;
    const char* shown;  // what get prints
    bool isInt;
  };
  const Case table[] = {{"12", "12", true},        {"-3", "-3", true},
                        {"+7", "7", true},         {"0.5", "0.5", false},
                        {"2.0", "2.0", false},     {"1e-3", "0.001", false},
                        {"-0.25", "-0.25", false}, {"1.0000001", "1.0000001", false}};
  Scenario s;
  for (const auto& c : table) {
    const auto set = s.store({"set", "k", c.value});
    ASSERT_EQ(set.status, 0) << c.value << ": " << set.err;
    const auto get = s.store({"get", "k"});
    EXPECT_EQ(get.out, std::string(c.shown) + "\n") << c.value;
    const auto stored = s.settings()["k"];
    EXPECT_EQ(stored.is_number_integer(), c.isInt) << c.value;
    EXPECT_EQ(stored.is_number_float(), !c.isInt) << c.value;
  }
}

TEST(StoreCommand, RefusesValuesThatAreNeitherAndKeepsTheFile) {
  Scenario s;
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  for (const char* bad :
       {"abc", "1.2.3", "3000000000", "nan", "inf", "1e40", "12abc", "", "-", "+-5", "++5", "+-0.5"}) {
    const auto run = s.store({"set", "gem", bad});
    EXPECT_EQ(run.status, kUsageStatus) << bad;
    ASSERT_EQ(run.errLines().size(), 2u) << bad << ": " << run.err;
    EXPECT_EQ(run.errLines()[1], "axle store: see `axle store --help`");
  }
  EXPECT_EQ(readText(s.settingsPath()), before);
}

TEST(StoreCommand, RefusesAKeyThatIsNotUtf8) {
  Scenario s;
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  for (const char* bad : {"\xff", "\xfe", "level\xc3"}) {
    const auto run = s.store({"set", bad, "1"});
    EXPECT_EQ(run.status, kUsageStatus) << bad;
    ASSERT_EQ(run.errLines().size(), 2u) << run.err;
    EXPECT_NE(run.err.find("not valid UTF-8"), std::string::npos) << run.err;
  }
  EXPECT_EQ(readText(s.settingsPath()), before);
}

// A game holding the data folder: the command waits briefly, then refuses without writing.
TEST(StoreCommand, WaitsForTheFolderThenRefusesInOneLine) {
  Scenario s;
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  FileSettingsStore game(s.dataDir(), [](std::string_view) {});
  ASSERT_EQ(game.load(), FileSettingsStore::LoadResult::Loaded);
  const auto run = s.store({"set", "gem", "21"});
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("in use by another Axle process"), std::string::npos) << run.err;
  EXPECT_EQ(readText(s.settingsPath()), before);

  const auto sim = Scenario(demoLevels())
                       .run({"sim", "--levels", demoLevels().string(), "--data-dir", s.dataDir().string(),
                             "--seconds", "0.1"});
  EXPECT_EQ(sim.status, 1);
  ASSERT_EQ(sim.errLines().size(), 1u) << sim.err;
  EXPECT_NE(sim.err.find("in use by another Axle process"), std::string::npos) << sim.err;
  EXPECT_EQ(readText(s.settingsPath()), before);
}

// Looking does not need the folder: a running game's progress can be read, and a corrupt file
// is reported and left for the next game start to keep aside.
TEST(StoreCommand, ListAndGetOnlyLook) {
  Scenario s;
  s.writeSettings(R"({"gem": 95, "currentlevel": 4})");
  {
    FileSettingsStore game(s.dataDir(), [](std::string_view) {});
    ASSERT_EQ(game.load(), FileSettingsStore::LoadResult::Loaded);
    const auto list = s.store({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "currentlevel 4\ngem 95\n");
    EXPECT_EQ(s.store({"get", "gem"}).out, "95\n");
  }
  const std::string corrupt = "{\"gem\": 95, \"currentlevel\": ";
  s.writeSettings(corrupt);
  for (const std::vector<std::string>& look : {std::vector<std::string>{"list"}, {"get", "gem"}}) {
    const auto run = s.store(look);
    EXPECT_EQ(run.status, 1) << look[0];
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find("settings.json: corrupt"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << look[0];
  }
  EXPECT_EQ(readText(s.settingsPath()), corrupt);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dataDir()), {}), 1);
}

TEST(StoreCommand, ListGetAndReset) {
  Scenario s;
  s.writeSettings(R"({"gem": 95, "progression": 0.3, "currentlevel": 4})");
  const auto list = s.store({"list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "currentlevel 4\ngem 95\nprogression 0.3\n");
  EXPECT_EQ(s.store({"get", "missing"}).status, 1);

  ASSERT_EQ(s.store({"reset"}).status, 0);
  EXPECT_EQ(s.store({"list"}).out, "");
  EXPECT_EQ(s.settings(), nlohmann::json::object());
}

TEST(StoreCommand, ACorruptFileIsSetAsideOnceAndTheGameStartsFresh) {
  Scenario s(demoLevels());
  s.writeSettings("{\"gem\": 95, \"currentlevel\": ");
  const auto first = s.sim("until scene 1 2\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.errLines().size(), 1u) << first.err;
  EXPECT_NE(first.err.find("corrupt"), std::string::npos);
  // First-launch values, then the demo's own count.
  EXPECT_EQ(s.settings(), nlohmann::json({{"demo_scenes", 2}}));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(s.dataDir())) {
    if (!entry.path().filename().string().starts_with("settings.json.corrupt-")) continue;
    ++aside;
    EXPECT_EQ(readText(entry.path()), "{\"gem\": 95, \"currentlevel\": ");
  }
  EXPECT_EQ(aside, 1);
  const auto second = s.sim("wait 0.1\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(second.err.empty()) << second.err;
}

}  // namespace
}  // namespace axle::test
