// `axle store`: values set from the command line keep the type their text shows.
#include <gtest/gtest.h>

#include <tuple>

#include "app/usage_error.h"
#include "engine/store/file_settings_store.h"
#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// Runs the `axle store` command through a Scenario and checks its exit status, its output and the
// settings.json it leaves. Commands run on one Scenario share its data folder, so a test can write
// with one command and read with the next. Tests of refused writes copy the file's text first and
// compare it afterwards, so a rewrite with the same values but other formatting also fails. Where
// a running game is needed, a FileSettingsStore in the test plays it: it must be loaded before the
// command runs and stay in scope while it does.
TEST(StoreCommand, SetInfersTheTypeFromTheValue) {
  struct Case {
    const char* value;
    const char* shown;  // what get prints
    bool isInt;
  };
  // What comes back is the stored number, not the typed text: "+7" loses its sign and "1e-3"
  // becomes 0.001. "2.0" must keep its ".0", or it would read as an int. "1.0000001" catches
  // printing with too few digits: six would show 1.
  const Case table[] = {{"12", "12", true},        {"-3", "-3", true},
                        {"+7", "7", true},         {"0.5", "0.5", false},
                        {"2.0", "2.0", false},     {"1e-3", "0.001", false},
                        {"-0.25", "-0.25", false}, {"1.0000001", "1.0000001", false}};
  // One store serves the whole table, so the fourth row also shows that a float replaces an int
  // under the same key.
  Scenario s;
  for (const auto& c : table) {
    const auto set = s.store({"set", "k", c.value});
    ASSERT_EQ(set.status, 0) << c.value << ": " << set.err;
    const auto get = s.store({"get", "k"});
    EXPECT_EQ(get.out, std::string(c.shown) + "\n") << c.value;
    const auto stored = s.settings()["k"];
    // nlohmann::json answers true here for signed and unsigned integers alike, so 12 and -3 both
    // pass. A float written to the file as a bare 2 would be read back as an integer and fail.
    EXPECT_EQ(stored.is_number_integer(), c.isInt) << c.value;
    EXPECT_EQ(stored.is_number_float(), !c.isInt) << c.value;
  }
}

TEST(StoreCommand, RefusesValuesThatAreNeitherAndKeepsTheFile) {
  Scenario s;
  // A good value comes first, so that there is a file for the refusals below to leave unchanged.
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  // 3000000000 is above 2147483647, the largest 32-bit int, and must be refused rather than
  // quietly stored as a float. "12abc" and "1.2.3" begin with a valid number, so a parser that
  // stops at the first bad character would accept them.
  for (const char* bad :
       {"abc", "1.2.3", "3000000000", "nan", "inf", "1e40", "12abc", "", "-", "+-5", "++5", "+-0.5"}) {
    const auto run = s.store({"set", "gem", bad});
    EXPECT_EQ(run.status, kUsageStatus) << bad;
    // The count is asserted because the next check indexes the second line.
    ASSERT_EQ(run.errLines().size(), 2u) << bad << ": " << run.err;
    EXPECT_EQ(run.errLines()[1], "axle store: see `axle store --help`");
  }
  EXPECT_EQ(readText(s.settingsPath()), before);
}

// Each refusal says what is wrong with the value, even one the option parser could take for an
// option (a leading '-').
TEST(StoreCommand, SaysWhyAValueIsRefused) {
  // The smallest float above 0 is about 1.4e-45, so 1e-46 would round to 0; it is refused instead
  // of losing its value. -1e40 shows that the upper limit applies to the magnitude, whatever the
  // sign.
  const std::pair<const char*, const char*> table[] = {
      {"-inf", "\"-inf\" is not a finite number"},
      {"inf", "\"inf\" is not a finite number"},
      {"-nan", "\"-nan\" is not a finite number"},
      {"-+5", "\"-+5\" has more than one sign"},
      {"1e-46", "\"1e-46\" is out of a float's range (nearer 0 than 1e-45)"},
      {"-1e40", "\"-1e40\" is out of a float's range (beyond 3.4e38)"},
      {"-x", "\"-x\" is neither an int (12) nor a float (0.5, 1e-3)"},
  };
  Scenario s;
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  for (const auto& [value, why] : table) {
    const auto run = s.store({"set", "gem", value});
    EXPECT_EQ(run.status, kUsageStatus) << value;
    EXPECT_EQ(run.err, std::string("axle store: ") + why + "\naxle store: see `axle store --help`\n")
        << value;
  }
  // This comparison has to come before the next command, which succeeds and changes the file.
  EXPECT_EQ(readText(s.settingsPath()), before);
  // A negative value after the key is still an operand, wherever --data-dir stands.
  const auto run = s.run({"store", "set", "k", "-5", "--data-dir", s.dataDir().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(s.settings()["k"], -5);
}

// A key is listed on a line of its own: one that could break the line or steer the terminal is
// refused by set and escaped by list.
TEST(StoreCommand, KeysWithControlCharactersAreRefusedAndListedEscaped) {
  Scenario s;
  // The entries with bytes from 0xc2 or 0xe2 are the UTF-8 forms of U+0085, U+009B, U+2028 and
  // U+2029. A check for single bytes below 0x20 would let them through.
  for (const char* bad :
       {"a\nb", "a\x1b[2J", "a\t", "a\x7f", "a\xc2\x85", "a\xc2\x9b", "a\xe2\x80\xa8", "a\xe2\x80\xa9"}) {
    const auto run = s.store({"set", bad, "1"});
    EXPECT_EQ(run.status, kUsageStatus) << bad;
    EXPECT_EQ(run.err, "axle store: the key holds a control character\naxle store: see `axle store --help`\n")
        << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(s.settingsPath()));
  std::filesystem::create_directories(s.dataDir());
  // Written straight to the file, since `set` refuses such keys. In the raw string the escapes
  // reach the JSON parser as they stand, and it turns them into the real characters.
  s.writeSettings(R"({"a\nb": 1, "e\u001b[2J": 2, "n\u0000ul": 3, "c\u0085\u2028": 4})");
  const auto list = s.store({"list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // The keys come out sorted, not in file order. The key with a NUL must be printed to its end,
  // where a C string would stop after "n".
  EXPECT_EQ(list.out, "a\\nb 1\nc\\u0085\\u2028 4\ne\\x1b[2J 2\nn\\x00ul 3\n");
}

// The folder the game locked is where its saves go: renamed away while it runs, a new folder of
// the old name is another's to lock, and the game does not write over it.
TEST(StoreCommand, AGameKeepsWritingToTheFolderItLockedAfterARename) {
  Scenario s;
  FileSettingsStore game(s.dataDir(), [](std::string_view) {});
  ASSERT_EQ(game.load(), FileSettingsStore::LoadResult::FirstLaunch);
  const auto moved = s.dir() / "moved";
  std::filesystem::rename(s.dataDir(), moved);
  // The old name is free after the rename, so this command makes a new folder there and is not
  // held up by the game.
  const auto set = s.store({"set", "gem", "1"});
  ASSERT_EQ(set.status, 0) << set.err;
  game.writeInt("gem", 99);
  ASSERT_TRUE(game.flush());
  // Two files now differ: 1 under the old name, 99 in the moved folder. A store that looked its
  // folder up by path again at flush would have put 99 here.
  EXPECT_EQ(s.settings()["gem"], 1);
  EXPECT_EQ(Scenario::readJson(moved / "settings.json")["gem"], 99);
}

TEST(StoreCommand, AnEmptyOrRootDataFolderIsRefused) {
  Scenario s;
  const std::string empty = "expected a folder, got an empty path";
  const std::string root = "/: cannot use the root folder as a data folder";
  const std::vector<std::string> store{"set", "k", "1"};
  const std::vector<std::string> sim{"--seconds", "0", "--levels", demoLevels().string()};
  for (const auto& [command, dir, why] : {std::tuple{"store", "", empty}, std::tuple{"sim", "", empty},
                                          std::tuple{"store", "/", root}, std::tuple{"sim", "/", root}}) {
    SCOPED_TRACE(std::string(command) + " --data-dir '" + dir + "'");
    std::vector<std::string> args{command, "--data-dir", dir};
    // `command` is a `const char*`, so it is wrapped in a string_view to compare the text and not
    // the pointers.
    const auto& rest = std::string_view(command) == "store" ? store : sim;
    args.insert(args.end(), rest.begin(), rest.end());
    const auto run = s.run(args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
  }
}

TEST(StoreCommand, RefusesAKeyThatIsNotUtf8) {
  Scenario s;
  ASSERT_EQ(s.store({"set", "gem", "20"}).status, 0);
  const std::string before = readText(s.settingsPath());
  // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a two-byte sequence that ends here without
  // its second byte.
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
  // The arguments are correct and only the folder is busy, so the status is 1, not kUsageStatus,
  // and no line points to the help.
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("in use by another Axle process"), std::string::npos) << run.err;
  EXPECT_EQ(readText(s.settingsPath()), before);

  // This run has a Scenario of its own but is given the first one's data folder, so the two meet
  // only at that folder.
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
    // The inner block ends this store's life before the file is overwritten with corrupt text
    // below.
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
  // A single entry means that looking left no set-aside copy, lock file or temporary file next to
  // settings.json.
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
  // The file must hold an empty object, which is not equal to null.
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
    // The copy set aside must keep the damaged text exactly, so that it can still be recovered by
    // hand.
    EXPECT_EQ(readText(entry.path()), "{\"gem\": 95, \"currentlevel\": ");
  }
  EXPECT_EQ(aside, 1);
  // The first run left a file that parses, so a second start has nothing to report. Had the
  // corrupt text stayed in place, the message would appear again.
  const auto second = s.sim("wait 0.1\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(second.err.empty()) << second.err;
}

}  // namespace
}  // namespace axle::test
