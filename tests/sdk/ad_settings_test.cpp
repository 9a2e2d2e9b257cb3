// Deployment settings of the ad placements: forms, file and environment, refusal without
// ever showing a value.
#include "engine/sdk/ad_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/sdk/local_ad_network.h"
#include "scenarios/temp_dir.h"

namespace axle::test {
namespace {

const std::string kKey = std::string(40, 'A') + std::string(40, 'z') + "09-_Qx";  // 86
// Differs from kKey in every part, so a test can tell which source a key came from.
const std::string kKey2 = std::string(80, '7') + "abcDEF";                        // 86

class AdSettingsTest : public ::testing::Test {
 protected:
  // The directory belongs to the fixture, so each test starts without an ads.json.
  void SetUp() override { dir = tmp.path(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before load()
  // reads it.
  void writeFile(const std::string& text) { std::ofstream(dir / "ads.json") << text; }
  // Names are looked up in the env map, so a test needs no changes to the process environment. A
  // name that is absent gives nullopt, while one set to "" gives an empty string; the two reach
  // the loader as different answers.
  AdSettings load() {
    return AdSettings::load(dir, [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    });
  }
  // The three unit ids differ in their last two characters, so a mix-up between placements would
  // show. The key is pasted in without escaping and must not contain quotes or backslashes unless
  // broken JSON is wanted.
  static std::string fullFile(const std::string& key) {
    return R"({"sdk_key": ")" + key +
           R"(", "banner_unit": "00000000000000b1", "interstitial_unit": "00000000000000a1",
               "rewarded_unit": "00000000000000c1"})";
  }

  test::TempDir tmp;
  std::filesystem::path dir;
  std::map<std::string, std::string> env;
};

TEST(AdSettingsForm, KeysAndUnitIds) {
  struct Case {
    std::string value;
    bool key, unit;
  };
  // Most bad keys keep the right length so that only the alphabet can refuse them: kKey.substr(1)
  // has 85 characters and one more makes 86. The accented letter takes two bytes, hence substr(2).
  // A unit id is exactly 16 lower-case hex digits, and the rows around it miss that by one digit
  // or one character.
  const Case cases[] = {
      {kKey, true, false},
      {kKey.substr(1), false, false},  // 85
      {kKey + "A", false, false},      // 87
      {kKey.substr(1) + "+", false, false},
      {kKey.substr(1) + "/", false, false},
      {kKey.substr(1) + "=", false, false},
      {kKey.substr(1) + " ", false, false},
      {kKey.substr(2) + "\xc3\xa9", false, false},  // 86 bytes, not the alphabet
      {"0123456789abcdef", false, true},
      {"0123456789ABCDEF", false, false},  // lower case only
      {"0123456789abcde", false, false},
      {"0123456789abcdef0", false, false},
      {"0123456789abcdeg", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdSettings::isSdkKey(c.value), c.key) << c.value;
    EXPECT_EQ(AdSettings::isAdUnitId(c.value), c.unit) << c.value;
  }
}

// With neither file nor variables the loader succeeds and marks the result as development. The
// built-in identifiers must pass the same form checks as real ones, or a default run would be
// refused by its own rules.
TEST_F(AdSettingsTest, NoSettingsGiveTheLocalDevelopmentIdentifiers) {
  const AdSettings s = load();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_TRUE(s.development());
  const AdConfig dev = LocalAdNetwork::developmentConfig();
  EXPECT_EQ(s.config().sdkKey, dev.sdkKey);
  EXPECT_EQ(s.config().rewardedUnit, dev.rewardedUnit);
  EXPECT_TRUE(AdSettings::isSdkKey(dev.sdkKey));
  for (const std::string* u : {&dev.bannerUnit, &dev.interstitialUnit, &dev.rewardedUnit})
    EXPECT_TRUE(AdSettings::isAdUnitId(*u)) << *u;
}

// Each setting is resolved by itself. The key and the rewarded unit come from the environment, the
// interstitial unit from the file because no variable is set, and the banner unit from the file
// because its variable is empty.
TEST_F(AdSettingsTest, FileGivesEverySettingAndTheEnvironmentWinsPerSetting) {
  writeFile(fullFile(kKey));
  env["AXLE_AD_SDK_KEY"] = kKey2;
  env["AXLE_AD_REWARDED_UNIT"] = "ffffffffffffffff";
  env["AXLE_AD_BANNER_UNIT"] = "";  // set but empty counts as unset
  const AdSettings s = load();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_FALSE(s.development());
  EXPECT_EQ(s.config().sdkKey, kKey2);
  EXPECT_EQ(s.config().bannerUnit, "00000000000000b1");
  EXPECT_EQ(s.config().interstitialUnit, "00000000000000a1");
  EXPECT_EQ(s.config().rewardedUnit, "ffffffffffffffff");
}

// No ads.json is written here: a missing file is no error when the variables give all four
// settings.
TEST_F(AdSettingsTest, EnvironmentAloneIsEnough) {
  env = {{"AXLE_AD_SDK_KEY", kKey},
         {"AXLE_AD_BANNER_UNIT", "1111111111111111"},
         {"AXLE_AD_INTERSTITIAL_UNIT", "2222222222222222"},
         {"AXLE_AD_REWARDED_UNIT", "3333333333333333"}};
  const AdSettings s = load();
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s.config().interstitialUnit, "2222222222222222");
}

// Every refusal: one line that names the setting, never shows the value, and leaves no
// configuration behind (so the ad SDK stays not initialised).
TEST_F(AdSettingsTest, MalformedSettingsAreRefusedWithoutShowingTheirValue) {
  // Uses only characters of the key alphabet, so its length alone gets it refused.
  const std::string badKey = "SECRETsecretSECRET-not-long-enough";
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    std::map<std::string, std::string> env;
    std::string mustName;
    std::string secret;  // must not appear
  };
  // mustName is whatever helps to find the mistake without quoting it: the setting in the file,
  // the variable in the environment, a line number or the file name. Where secret is only the
  // first 20 characters of the key, a message that quotes just a fragment fails too. In the row
  // with the numeric unit id two other units are missing as well, and the message must still name
  // the one with the wrong type.
  const std::vector<Case> cases = {
      {"short key in the file", fullFile(badKey), {}, "sdk_key", badKey},
      {"key with '+' in the environment",
       fullFile(kKey),
       {{"AXLE_AD_SDK_KEY", kKey.substr(1) + "+"}},
       "AXLE_AD_SDK_KEY",
       kKey.substr(1)},
      {"upper-case unit id",
       R"({"sdk_key": ")" + kKey + R"(", "banner_unit": "00000000000000B1",
         "interstitial_unit": "00000000000000a1", "rewarded_unit": "00000000000000c1"})",
       {},
       "banner_unit",
       "00000000000000B1"},
      {"key pasted as a unit id",
       fullFile(kKey),
       {{"AXLE_AD_INTERSTITIAL_UNIT", kKey2}},
       "AXLE_AD_INTERSTITIAL_UNIT",
       kKey2},
      {"unit id not a string",
       R"({"sdk_key": ")" + kKey + R"(", "rewarded_unit": 12})",
       {},
       "rewarded_unit",
       kKey},
      {"one setting missing",
       R"({"sdk_key": ")" + kKey + R"(", "banner_unit": "00000000000000b1",
         "interstitial_unit": "00000000000000a1"})",
       {},
       "rewarded_unit",
       kKey},
      // The parser's own message would quote the unterminated string, that is the key.
      {"broken JSON inside the key", "{\n\"sdk_key\": \"" + kKey + "\n}", {}, "line 2", kKey.substr(0, 20)},
      // No name is shown: any part of the file may be the key, pasted where it does not belong.
      {"unknown setting",
       R"({"sdk_key": ")" + kKey + R"(", "sdk_kye": "x"})",
       {},
       "unknown setting",
       "sdk_kye"},
      {"key pasted as a name", "{\"" + kKey + "\": \"x\"}", {}, "unknown setting", kKey.substr(0, 20)},
      {"key and a space as a name", "{\"" + kKey + " \": \"x\"}", {}, "unknown setting", kKey.substr(0, 20)},
      {"key assignment as a name",
       "{\"sdk_key=" + kKey + "\": 1}",
       {},
       "unknown setting",
       kKey.substr(0, 20)},
      {"key in a nested value", "{\"sdk_key\": {\"" + kKey + "\": 1}}", {}, "sdk_key", kKey.substr(0, 20)},
      {"number past double's range",
       "{\"sdk_key\": \"" + kKey + "\",\n \"banner_unit\": 1e999}",
       {},
       "line 2",
       "1e999"},
      {"deep nesting",
       "{\"sdk_key\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       {},
       "ads.json",
       "[["},
      {"control characters in the environment",
       fullFile(kKey),
       {{"AXLE_AD_BANNER_UNIT", "\n\x1b[2Jfake line"}},
       "AXLE_AD_BANNER_UNIT",
       "fake line"},
      {"not an object", "[\"" + kKey + "\"]", {}, "ads.json", kKey.substr(0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, so the file of the previous case has to go first; removing a
    // file that is not there is no error.
    std::filesystem::remove(dir / "ads.json");
    if (!c.file.empty()) writeFile(c.file);
    env = c.env;
    const AdSettings s = load();
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(c.mustName), std::string::npos) << s.error();
    EXPECT_EQ(s.error().find(c.secret), std::string::npos) << s.error();
    // One line even when the refused value holds a line break itself, as the row with control
    // characters does.
    EXPECT_EQ(s.error().find('\n'), std::string::npos) << s.error();
    // Several cases carry a well-formed key next to the bad setting; it must not be left in the
    // configuration either.
    EXPECT_TRUE(s.config().sdkKey.empty());
    EXPECT_TRUE(s.config().rewardedUnit.empty());
  }
}

TEST_F(AdSettingsTest, WhatIsNotAFileIsRefusedWithOneLine) {
  // A directory under the file's name must not pass for "no file", which would quietly give the
  // development identifiers.
  std::filesystem::create_directories(dir / "ads.json");
  const AdSettings s = load();
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("ads.json: cannot be read: is a directory"), std::string::npos) << s.error();
  EXPECT_TRUE(s.config().sdkKey.empty());
}

}  // namespace
}  // namespace axle::test
