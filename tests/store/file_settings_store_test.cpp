/*
 * Runs FileSettingsStore against a real settings.json in a temporary folder and checks what
 * survives a restart, which contents are set aside as corrupt, what is refused as unreadable, and
 * when the file on disk changes. The usual path is writeText() to plant a file, makeStore(),
 * load(), typed writes that stay in memory, then flush() to bring them to disk. A second store on
 * the same folder plays the next start. Stores of one test share the folder and the reported list,
 * so report counts add up across them unless a test clears the list.
 */
#include "engine/store/file_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "engine/store/settings_file.h"
#include "scenarios/temp_dir.h"

namespace axle {
namespace {

using test::readText;
using test::TempDir;
using test::writeText;

// A store on a temporary data directory that collects what it reports.
struct StoreFixture : ::testing::Test {
  TempDir dir;
  std::vector<std::string> reported;

  // The callback appends to reported through this, so a store must not outlive the fixture. Each
  // line is copied into a std::string because a string_view does not own its text.
  FileSettingsStore makeStore() {
    return FileSettingsStore(dir.path(), [this](std::string_view line) { reported.emplace_back(line); });
  }
  std::filesystem::path file() const { return dir / "settings.json"; }
  // Finds set-aside files by name prefix. The directory iterator promises no order, so a caller
  // that cares which came first has to sort the result.
  std::vector<std::filesystem::path> setAsideFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("settings.json.corrupt-"))
        found.push_back(entry.path());
    return found;
  }
};

// A save that renames a new file into place changes the inode, so comparing inodes reveals a
// rewrite even when the bytes are the same. Returns 0 when the file cannot be examined.
ino_t inodeOf(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// 0.1f is not exactly a tenth, and the rounding of each addition adds up: the sum is 1.0000001f,
// not 1.0f. That makes it a good probe for digits lost in writing.
float tenTenths() {
  float sum = 0;
  for (int i = 0; i < 10; ++i) sum += 0.1f;
  return sum;
}

TEST_F(StoreFixture, IntsAndFloatsReadBackBitForBitInANewSession) {
  const std::vector<int> ints{0, 1, -1, 20, INT_MAX, INT_MIN};
  // Values where a text round trip tends to fail: the sign of negative zero, a sum one step away
  // from 1, and the ends of the float range down to the smallest denormal.
  const std::vector<float> floats{0.0f,
                                  -0.0f,
                                  0.1f,
                                  tenTenths(),
                                  1.0f,
                                  -2.5f,
                                  1e20f,
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min()};
  {
    // The inner scope destroys the first store before the second loads, so the values can only
    // come back through the file.
    auto store = makeStore();
    ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::FirstLaunch);
    for (std::size_t i = 0; i < ints.size(); ++i) store.writeInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) store.writeFloat("f" + std::to_string(i), floats[i]);
    ASSERT_TRUE(store.flush());
  }
  auto store = makeStore();
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.readInt("i" + std::to_string(i)), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const auto back = store.readFloat("f" + std::to_string(i));
    ASSERT_TRUE(back) << i;
    // Bits are compared because == would accept 0.0f in place of -0.0f.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
  }
  EXPECT_TRUE(reported.empty());
}

TEST_F(StoreFixture, TenAdditionsOfATenthAreWrittenAsTheirOwnDigits) {
  auto store = makeStore();
  store.load();
  store.writeFloat("progression", tenTenths());
  store.writeFloat("whole", 1.0f);
  store.writeInt("gem", 1);
  ASSERT_TRUE(store.flush());
  const std::string text = readText(file());
  // Six significant digits would print this value as 1 and lose the difference for the next
  // session.
  EXPECT_NE(text.find("\"progression\": 1.0000001"), std::string::npos) << text;
  // A float always carries its point, so it does not come back as an int.
  EXPECT_NE(text.find("\"whole\": 1.0"), std::string::npos) << text;
  // The comma proves that the int ends right after the 1, with no point. It relies on another key
  // following "gem" in the file.
  EXPECT_NE(text.find("\"gem\": 1,"), std::string::npos) << text;
}

TEST(SettingsFloatText, AlwaysHasAPointOrAnExponent) {
  const std::pair<float, const char*> table[] = {{1.0f, "1.0"},   {0.1f, "0.1"},
                                                 {-3.0f, "-3.0"}, {1e20f, "1e+20"},
                                                 {-0.0f, "-0.0"}, {1.0000001f, "1.0000001"}};
  // 1e+20 has no point, so its exponent alone marks it as a float. Without either mark the number
  // would read back as an int and readFloat() would find nothing.
  for (const auto& [value, text] : table) EXPECT_EQ(formatSettingsFloat(value), text);
}

TEST_F(StoreFixture, AReadOfTheWrongTypeIsAbsent) {
  writeText(file(), R"({"level": 3, "progression": 0.5})");
  auto store = makeStore();
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  // The type comes from how the number is spelled in the file, and neither read converts: 3 is no
  // float and 0.5 is not truncated to an int.
  EXPECT_EQ(store.readFloat("level"), std::nullopt);
  EXPECT_EQ(store.readInt("progression"), std::nullopt);
  EXPECT_EQ(store.readInt("level"), 3);
  EXPECT_EQ(store.readFloat("progression"), 0.5f);
  EXPECT_FALSE(store.hasKey("missing"));
  // A float written as "2.0" stays a float; an int stays an int even where a float would fit.
  writeText(file(), R"({"a": 2.0, "b": 2, "c": 2e0})");
  store.load();
  EXPECT_EQ(store.readInt("a"), std::nullopt);
  EXPECT_EQ(store.readFloat("b"), std::nullopt);
  // The exponent is enough to make 2e0 a float, although it has no point and its value is whole.
  EXPECT_EQ(store.readFloat("c"), 2.0f);
}

// One whole file content and the name of its test. The name becomes part of a gtest test name, so
// it must be unique and made of letters and digits. The text is a C string and ends at its first
// NUL, so content with a NUL byte cannot be a case here.
struct CorruptCase {
  const char* what;
  const char* text;
};

// StoreFixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class CorruptFile : public StoreFixture, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFile, IsKeptAsideReportedOnceAndTheGameStartsFresh) {
  const std::string original = GetParam().text;
  writeText(file(), original);
  {
    auto store = makeStore();
    EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::SetAside);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("settings.json"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find("corrupt"), std::string::npos) << reported[0];
    EXPECT_EQ(reported[0].find('\n'), std::string::npos);
    // One bad entry rejects the whole file: no value that was parsed before the fault may remain.
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(store.hasKey("gem"));
    // A frame that changed nothing does not recreate the file.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(std::filesystem::exists(file()));
    store.writeInt("gem", 40);
    ASSERT_TRUE(store.flush());
  }
  const auto aside = setAsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // The player's data is kept byte for byte, so it can still be recovered by hand.
  EXPECT_EQ(readText(aside[0]), original);
  // The next start reads the new file and has nothing to report.
  auto store = makeStore();
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_EQ(store.readInt("gem"), 40);
  // The list still holds the line from the first store; a count of 1 means the second load added
  // none.
  EXPECT_EQ(reported.size(), 1u);
}

// Each text must be refused as a whole. 3000000000 is valid JSON but exceeds INT_MAX (2147483647),
// and 1e39 exceeds the largest float, about 3.4e38. The quoted "20" is not converted to a number.
// The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Store, CorruptFile,
    ::testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Truncated", R"({"gem": 20, "curr)"},
                      CorruptCase{"NotJson", "gem=20"}, CorruptCase{"Array", "[1, 2]"},
                      CorruptCase{"Number", "42"}, CorruptCase{"TrailingText", R"({"gem": 1} x)"},
                      CorruptCase{"String", R"({"gem": "20"})"}, CorruptCase{"Bool", R"({"gem": true})"},
                      CorruptCase{"Null", R"({"gem": null})"}, CorruptCase{"Nested", R"({"gem": {"v": 1}})"},
                      CorruptCase{"List", R"({"gem": [1]})"},
                      CorruptCase{"IntTooBig", R"({"gem": 3000000000})"},
                      CorruptCase{"IntTooSmall", R"({"gem": -3000000000})"},
                      CorruptCase{"FloatTooBig", R"({"progression": 1e39})"},
                      CorruptCase{"RepeatedKey", R"({"gem": 1, "gem": 2})"},
                      // Past 64 bits the parser sees a float; the key must not change type.
                      CorruptCase{"IntPastSixtyFourBits", R"({"gem": 99999999999999999999})"},
                      // The reason quotes the key: escaped, so the file cannot fake a second line.
                      CorruptCase{"ControlCharactersInAKey",
                                  R"({"a\u001b[2J\nfake": 1, "a\u001b[2J\nfake": 2})"}),
    [](const auto& c) { return std::string(c.param.what); });

TEST_F(StoreFixture, TwoCorruptFilesInOneSecondAreBothKept) {
  // The names carry the second of the set-aside; the case that matters is two in the same
  // second. A pair that straddles a tick of the clock proves nothing, so it is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Clears what an earlier attempt left, so that the count below is exactly the two files of
    // this attempt.
    for (const auto& old : setAsideFiles()) std::filesystem::remove(old);
    for (const char* text : {"{", "[]"}) {
      writeText(file(), text);
      auto store = makeStore();
      ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::SetAside);
    }
    auto aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::sort(aside.begin(), aside.end());
    // A name sorts before the same name with a suffix, so within one second aside[0] is the first
    // file and aside[1] the one that got "-2". The contents then show that the second did not
    // overwrite the first.
    if (aside[1].string() != aside[0].string() + "-2") continue;  // different seconds
    EXPECT_EQ(readText(aside[0]), "{");
    EXPECT_EQ(readText(aside[1]), "[]");
    return;
  }
  FAIL() << "no two set-asides fell in the same second";
}

TEST_F(StoreFixture, NothingIsWrittenWhenNothingChanged) {
  {
    auto store = makeStore();
    store.load();
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(std::filesystem::exists(file())) << "a first launch that stores nothing writes nothing";
  }
  // The uneven spacing is deliberate: a save would lay the text out anew, so identical bytes show
  // that no save took place.
  writeText(file(), "{\"gem\":   20,\n\"progression\": 0.5}");
  const std::string before = readText(file());
  const ino_t inode = inodeOf(file());
  auto store = makeStore();
  store.load();
  EXPECT_TRUE(store.flush());
  // Writing the values the file already holds is no change either.
  store.writeInt("gem", 20);
  store.writeFloat("progression", 0.5f);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(inodeOf(file()), inode);
  EXPECT_EQ(readText(file()), before);

  store.writeInt("gem", 21);
  EXPECT_TRUE(store.flush());
  // The replacement is created while the old file still exists, so the two cannot share an inode
  // number.
  EXPECT_NE(inodeOf(file()), inode);
  EXPECT_NE(readText(file()).find("\"gem\": 21"), std::string::npos);
}

TEST_F(StoreFixture, ResetRemovesEveryKeyOnDisk) {
  writeText(file(), R"({"gem": 20, "progression": 0.5})");
  {
    auto store = makeStore();
    store.load();
    // No flush() follows: reset() itself has to reach the disk.
    ASSERT_TRUE(store.reset());
    EXPECT_FALSE(store.hasKey("gem"));
  }
  auto store = makeStore();
  // Loaded rather than FirstLaunch: the file is still there, but holds no keys.
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_TRUE(store.values().empty());
}

TEST_F(StoreFixture, ANumberJsonCannotHoldIsRefusedAndTheFileStaysReadable) {
  auto store = makeStore();
  store.load();
  store.writeFloat("progression", 0.25f);
  // JSON has no literal for NaN or infinity. Each refused write adds one report and leaves the
  // earlier 0.25 in place.
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    store.writeFloat("progression", bad);
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(store.readFloat("progression"), 0.25f);
  ASSERT_TRUE(store.flush());
  auto again = makeStore();
  EXPECT_EQ(again.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_EQ(again.readFloat("progression"), 0.25f);
}

// The library's reader stops at a NUL byte; what follows it must not be taken for nothing.
TEST_F(StoreFixture, GarbageAfterANulByteMakesTheFileCorrupt) {
  // The length is explicit because construction from a plain literal would stop at the NUL. The
  // first object takes 10 bytes, so the NUL sits at offset 10; with the 15 bytes after it the
  // total is 26.
  const std::string text("{\"gem\": 3}\0{\"gem\": garbage", 26);
  writeText(file(), text);
  auto store = makeStore();
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::SetAside);
  EXPECT_FALSE(store.hasKey("gem"));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("NUL byte at offset 10"), std::string::npos) << reported[0];
  ASSERT_EQ(setAsideFiles().size(), 1u);
  EXPECT_EQ(readText(setAsideFiles()[0]), text);
}

TEST_F(StoreFixture, AFileThatCannotBeReadIsNeverWrittenOver) {
  std::filesystem::create_directories(file());  // a directory where the file should be
  // The file inside the folder serves as a witness: it must still be there after the refused
  // flush() and reset().
  writeText(file() / "keep", "x");
  auto store = makeStore();
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Unreadable);
  ASSERT_EQ(reported.size(), 1u);
  store.writeInt("gem", 5);
  // A load that ends in Unreadable also bars saving: the write is accepted in memory, but flush()
  // and reset() both return false.
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(store.reset());
  EXPECT_EQ(readText(file() / "keep"), "x");
}

// Neither blocks (a FIFO with no writer), reads forever (/dev/zero) nor reads a file no game
// could have written: refused in one line, and never written over.
TEST_F(StoreFixture, WhatIsNotASettingsFileIsRefusedWithOneLine) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
  };
  // Each entry builds its obstacle at the settings path and names the words expected in the
  // report. The oversized file is valid JSON padded with spaces, so its size is the sole reason to
  // refuse it.
  const Case cases[] = {
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is not a regular file"},
      {"a link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "is a symbolic link"},
      // Read through, then replaced by a file of its own at the first save: neither.
      {"a link to a settings file",
       [](const auto& f) {
         // The link's target is a valid settings file, so the refusal is due to the link and not
         // to the content. The relative target resolves against the link's own folder.
         writeText(f.parent_path() / "elsewhere.json", R"({"gem": 7})");
         std::filesystem::create_symlink("elsewhere.json", f);
       },
       "is a symbolic link"},
      {"a file over 16 MB",
       [](const auto& f) { std::ofstream(f) << "{\"gem\": 1" << std::string((16 << 20) + 1, ' ') << "}"; },
       "is larger than 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's object; for a link this deletes the link, not what it points to.
    std::filesystem::remove(file());
    c.make(file());
    // symlink_status() describes the link itself. status() would follow it and miss a link that
    // had been replaced by a regular file.
    const auto type = std::filesystem::symlink_status(file()).type();
    reported.clear();
    auto store = makeStore();
    EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Unreadable);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
    store.writeInt("gem", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(std::filesystem::symlink_status(file()).type(), type) << "the file was replaced";
  }
}

// Two keys that are different bytes must never be written as the same JSON text, or the next
// start finds a repeated key and loses every value.
TEST_F(StoreFixture, KeysThatAreNotUtf8OrHoldControlsAreRefusedAndNoAcceptedKeyBreaksTheFile) {
  auto store = makeStore();
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::FirstLaunch);
  const std::string refused[] = {"\xff", "\xfe", "cut\xc3", "\xc0\xaf" /* overlong "/" */,
                                 "\xed\xa0\x80" /* a surrogate */, "\xf4\x90\x80\x80" /* past U+10FFFF */,
                                 // A key is listed on a line of its own: nothing that breaks or steers it.
                                 "a\nb", "\x1b[2J", std::string("nul\0inside", 10), "\x7f", "c1\xc2\x9b",
                                 "line\xe2\x80\xa8"};
  for (const std::string& key : refused) {
    store.writeInt(key, 1);
    store.writeFloat(key, 1.5f);
  }
  EXPECT_TRUE(store.values().empty());
  // Each of the 12 keys is tried once as an int and once as a float, which gives 24 reports.
  EXPECT_EQ(reported.size(), 2 * std::size(refused));
  for (const auto& line : reported) EXPECT_EQ(line.find('\n'), std::string::npos) << line;

  const std::string accepted[] = {"", "\"", "\\", "\xc3\xa9t\xc3\xa9", "\xf0\x9f\x98\x80"};
  for (std::size_t i = 0; i < std::size(accepted); ++i) store.writeInt(accepted[i], static_cast<int>(i));
  // This key already holds an int. The float replaces both value and type under the same key, so
  // the count below stays at 5.
  store.writeFloat("\xc3\xa9t\xc3\xa9", 0.5f);
  ASSERT_TRUE(store.flush());
  auto again = makeStore();
  ASSERT_EQ(again.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_EQ(again.values(), store.values());
  EXPECT_EQ(again.values().size(), std::size(accepted));
}

TEST_F(StoreFixture, AFileTheNextStartWouldRefuseIsNeverWritten) {
  writeText(file(), R"({"gem": 7})");
  auto store = makeStore();
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  // The key alone is 16777217 bytes, one more than 16 MB, so the encoded file must exceed the
  // limit whatever else it holds.
  store.writeInt(std::string((16 << 20) + 1, 'k'), 1);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(reported.size(), 1u);
  // The message is cut to 200 characters on failure in case the report carries the huge key.
  EXPECT_NE(reported[0].find("larger than 16 MB"), std::string::npos) << reported[0].substr(0, 200);
  EXPECT_EQ(readText(file()), R"({"gem": 7})");
}

TEST_F(StoreFixture, AFailedWriteIsReportedOnceAndRetried) {
  // After the start a folder takes the file's place, which is never renamed over.
  auto store = makeStore();
  ASSERT_EQ(store.load(), FileSettingsStore::LoadResult::FirstLaunch);
  std::filesystem::create_directories(file());
  store.writeInt("gem", 1);
  EXPECT_FALSE(store.flush());
  // The second failure has the same cause and must stay silent, or a game that flushes every frame
  // would repeat the line each time.
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(reported.size(), 1u);
  // The folder is empty, so a plain remove() clears the way for the retry.
  std::filesystem::remove(file());
  EXPECT_TRUE(store.flush()) << "the change is still pending and lands once writing works";
  EXPECT_NE(readText(file()).find("\"gem\": 1"), std::string::npos);
}

TEST_F(StoreFixture, TemporariesOfAKilledWriterAreCleanedAtStart) {
  writeText(dir / "settings.json.tmp-abc123", "{\"gem\": ");
  writeText(file(), R"({"gem": 7})");
  auto store = makeStore();
  // The leftover holds truncated JSON; load() must delete it and still take its values from
  // settings.json.
  EXPECT_EQ(store.load(), FileSettingsStore::LoadResult::Loaded);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp-abc123"));
  EXPECT_EQ(store.readInt("gem"), 7);
}

}  // namespace
}  // namespace axle
