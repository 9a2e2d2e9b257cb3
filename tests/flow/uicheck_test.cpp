// The level controller: the level-start display, the wrong-scene redirect, the settings
// toggles and startgame with its "level_start" report.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "flow/level_scene.h"
#include "support/level_start_expectations.h"

namespace axle::test {
namespace {

// Opens scenes built with a HUD and compares what the level controller shows, stores and reports
// with the values expected. Stored values are written to the store before the scene opens, because
// the controller reads them as it starts; the tests then look at the HUD objects, the store and
// the recorded events. The stored "currentlevel" is a zero-based scene index, while the label and
// the reported level number are one higher. With 50 scenes the valid indices run from 0 to 49,
// which makes kLevels itself the first index outside the list.
constexpr int kLevels = 50;

class UIcheckTest : public LevelTest {
 protected:
  void SetUp() override { addLevels(kLevels); }
  // Opens the scene the stored index names, as the app does after its redirect.
  void openStoredLevel(int index) {
    // The index has to be stored before the scene opens. If it named another scene, the controller
    // would ask for that one and leave this screen unfilled.
    store.writeInt("currentlevel", index);
    open(index);
  }
  Color colourOf(std::string_view path) { return get<UiImage>(path).color; }
  bool active(std::string_view path) { return at(path).activeSelf(); }
};

TEST_F(UIcheckTest, FirstLaunchShowsLevelOneTwentyGemsWhiteSettingsAndWritesNothing) {
  open();
  EXPECT_EQ(ui().levelnum->text, "LEVEL 1");
  EXPECT_EQ(ui().gem->text, "20");
  EXPECT_EQ(colourOf("HUD/setting/sound"), kWhite);
  EXPECT_EQ(colourOf("HUD/setting/haptic"), kWhite);
  EXPECT_FALSE(active("HUD/extrawheel"));
  EXPECT_EQ(ui().maincar, &at("MainCar"));
  EXPECT_FALSE(get<UiImage>("HUD/panel").enabled());
  // Defaults are shown without being written back, so an absent key still means first launch.
  EXPECT_TRUE(store.values().empty());
  EXPECT_TRUE(analytics.events().empty());
}

TEST_F(UIcheckTest, ShowsTheStoredProgress) {
  store.writeInt("gem", 135);
  // Both settings are stored inverted: 1 is off and paints the button grey, 0 is on and paints it
  // white. Opposite values under the two keys show that neither button follows the other's key.
  store.writeInt("vibrate", 1);
  store.writeInt("sound", 0);
  openStoredLevel(11);
  EXPECT_EQ(ui().levelnum->text, "LEVEL 12");
  EXPECT_EQ(ui().gem->text, "135");
  EXPECT_EQ(colourOf("HUD/setting/haptic"), kGrey);
  EXPECT_EQ(colourOf("HUD/setting/sound"), kWhite);
}

TEST_F(UIcheckTest, TheExtraWheelOfferIsHiddenOnLevelsOneFiveTenAndSoOnUpToThirty) {
  // The rule works on the level number, index plus one: level 1 and the multiples of five up to 30
  // hide the offer. Index 29 is level 30 and hides it; index 34 is level 35 and shows it again.
  const std::pair<int, bool> cases[] = {{0, false},  {1, true},   {4, false},  {9, false},  {10, true},
                                        {14, false}, {19, false}, {24, false}, {29, false}, {30, true},
                                        {34, true},  {39, true},  {49, true}};
  for (const auto& [index, shown] : cases) {
    SCOPED_TRACE(index);
    openStoredLevel(index);
    EXPECT_EQ(active("HUD/extrawheel"), shown);
  }
}

TEST_F(UIcheckTest, AStoredLevelOtherThanTheOpenSceneLoadsThatSceneAndDoesNothingElse) {
  store.writeInt("currentlevel", 7);
  open(0);
  // The requested load takes effect in a later frame, so scene 0 is still open here and holds the
  // values it was built with.
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  EXPECT_TRUE(ui().levelstart.empty());
  EXPECT_EQ(ui().levelnum->text, "LEVEL ?");
  EXPECT_EQ(colourOf("HUD/setting/sound"), kUnpainted);
  EXPECT_TRUE(active("HUD/extrawheel"));
  EXPECT_EQ(ui().maincar, nullptr);
  EXPECT_TRUE(get<UiImage>("HUD/panel").enabled());

  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), 7);
  EXPECT_EQ(ui().levelnum->text, "LEVEL 8");
  // std::get throws if the variant holds another type, so this also pins the parameter to a 32-bit
  // integer.
  EXPECT_EQ(std::get<std::int32_t>(*ui().levelstart.get("level_number")), 8);
  EXPECT_TRUE(analytics.events().empty());
}

TEST_F(UIcheckTest, AStoredLevelOutsideTheBuildListPlaysTheOpenSceneAndKeepsTheStore) {
  // kLevels and -1 lie just outside the valid range 0 to 49; the two int limits are where adding
  // or subtracting one would overflow.
  for (int stored : {kLevels, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(stored);
    store.writeInt("currentlevel", stored);
    log.clear();
    open(0);
    // A mistaken redirect would only show after a frame, as another active scene.
    engine.runFrame();
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(ui().levelnum->text, "LEVEL 1");
    EXPECT_EQ(std::get<std::int32_t>(*ui().levelstart.get("level_number")), 1);
    // The log is cleared for each case, so one bad value must give exactly one message. ASSERT
    // stops the test before front() is called on an empty log.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.front().find("\"currentlevel\" holds " + std::to_string(stored)), std::string::npos);
    EXPECT_EQ(store.readInt("currentlevel"), stored);
  }
}

// A count at the top of the int range is reported as it is, not wrapped to the other sign.
TEST_F(UIcheckTest, ALevelCountAtTheTopOfTheRangeStaysThere) {
  // The report carries the stored count plus one, 4 becoming 5 in the startgame test, and the top
  // of the range leaves no room for that step.
  store.writeInt("levelcount", std::numeric_limits<int>::max());
  open(0);
  engine.runFrame();
  EXPECT_EQ(std::get<std::int32_t>(*ui().levelstart.get("level_count")), std::numeric_limits<int>::max());
}

TEST_F(UIcheckTest, LoadedStartsTheLevelClockAndAsksForSixtyFramesPerSecond) {
  engine.setTargetFrameRate(30);
  engine.runFrames(5);
  store.writeInt("currentlevel", 2);
  engine.start(2);
  // Taken between start() and the frame in which the controller runs; read after runFrame() the
  // count would already be one frame too high.
  const float loadTime = static_cast<float>(engine.frameCount()) / 60;  // the next frame's time
  engine.runFrame();
  EXPECT_EQ(engine.targetFrameRate(), 60);
  EXPECT_FLOAT_EQ(ui().time, loadTime);
}

TEST_F(UIcheckTest, ReplayOneLoadsTheStoredLevel) {
  open();
  // Changed after the scene opened, so the button must read the store at the press and not reuse
  // the index from the start.
  store.writeInt("currentlevel", 3);
  ui().replay1();
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), 3);
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_EQ(store.readInt("levelcount"), std::nullopt);
}

// The two settings toggles: one press flips the stored value and the colour, a second press
// puts both back.
struct ToggleCase {
  const char* name;
  void (UIcheck::*press)();
  const char* key;
  const char* button;
  // With nullopt no key is written, and that counts as on: the first press stores 1.
  std::optional<int> stored;
  int afterOne;
  Color colourAfterOne;
  int afterTwo;
  Color colourAfterTwo;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ToggleCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

// A stored 7 counts as off: the first press stores 0 and the second 1, so the 7 itself does not
// come back.
const ToggleCase kToggles[] = {
    {"HapticFromNothingStored", &UIcheck::haptic, "vibrate", "HUD/setting/haptic", std::nullopt, 1, kGrey, 0,
     kWhite},
    {"HapticFromOn", &UIcheck::haptic, "vibrate", "HUD/setting/haptic", 0, 1, kGrey, 0, kWhite},
    {"HapticFromOff", &UIcheck::haptic, "vibrate", "HUD/setting/haptic", 1, 0, kWhite, 1, kGrey},
    {"HapticFromOddValue", &UIcheck::haptic, "vibrate", "HUD/setting/haptic", 7, 0, kWhite, 1, kGrey},
    {"SoundFromNothingStored", &UIcheck::sound, "sound", "HUD/setting/sound", std::nullopt, 1, kGrey, 0,
     kWhite},
    {"SoundFromOff", &UIcheck::sound, "sound", "HUD/setting/sound", 1, 0, kWhite, 1, kGrey},
};

class SettingToggleTest : public UIcheckTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingToggleTest, OnePressFlipsTwoPressesRestore) {
  const ToggleCase& t = GetParam();
  if (t.stored) store.writeInt(t.key, *t.stored);
  open();
  // The string_view makes this a comparison of characters; == on two const char* would compare
  // addresses.
  const char* other = std::string_view(t.key) == "vibrate" ? "HUD/setting/sound" : "HUD/setting/haptic";
  const Color otherColour = colourOf(other);

  (ui().*t.press)();
  EXPECT_EQ(store.readInt(t.key), t.afterOne);
  EXPECT_EQ(colourOf(t.button), t.colourAfterOne);
  (ui().*t.press)();
  EXPECT_EQ(store.readInt(t.key), t.afterTwo);
  EXPECT_EQ(colourOf(t.button), t.colourAfterTwo);
  EXPECT_EQ(colourOf(other), otherColour);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingToggleTest, ::testing::ValuesIn(kToggles),
                         [](const ::testing::TestParamInfo<ToggleCase>& p) {
                           // The row's name becomes the end of the test name, so it must be unique
                           // and hold only letters, digits and underscores.
                           return std::string(p.param.name);
                         });

TEST_F(UIcheckTest, SettingOneMakesBothButtonsFollowTheSoundButton) {
  struct Case {
    bool sound, haptic, after;
  };
  // The result is the opposite of the sound button's state, whatever the haptic button was. From
  // sound off and haptic on, both end up on.
  const Case cases[] = {{false, true, true}, {false, false, true}, {true, true, false}, {true, false, false}};
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.haptic));
    at("HUD/setting/sound").setActive(c.sound);
    at("HUD/setting/haptic").setActive(c.haptic);
    ui().setting1();
    EXPECT_EQ(active("HUD/setting/sound"), c.after);
    EXPECT_EQ(active("HUD/setting/haptic"), c.after);
  }
}

TEST_F(UIcheckTest, StartgameHidesTheStartScreenStartsTheRaceAndReportsLevelStart) {
  store.writeInt("levelcount", 4);
  openStoredLevel(3);
  at("HUD/shop").setActive(true);
  ASSERT_FALSE(chase().start);
  ui().startgame();

  for (const std::string& hidden : kHiddenByStartgame) EXPECT_FALSE(active(hidden)) << hidden;
  EXPECT_TRUE(chase().start);
  EXPECT_FALSE(get<UiImage>("HUD/progression").enabled());
  EXPECT_FALSE(get<UiImage>("HUD/progression/fill").enabled());
  EXPECT_FALSE(get<UiText>("HUD/progression/percent").enabled());
  // The meter is hidden through its two images and its text while its object stays active, which
  // lets updateprogress show it again later.
  EXPECT_TRUE(active("HUD/progression"));

  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].event, "level_start");
  // Index 3 is reported as level 4, and the stored count 4 as 5.
  EXPECT_EQ(analytics.events()[0].params.entries(), levelStartEntries(4, 5));
}

TEST_F(UIcheckTest, TheExtraGemMapIsReadyFromConstruction) {
  // Built outside a scene, so the reward entry can only come from construction, while levelstart
  // stays empty until the controller has run in a level.
  UIcheck fresh;
  ASSERT_EQ(fresh.reward.size(), 1u);
  EXPECT_EQ(*fresh.reward.get("placement"), EventValue{std::string("extragem")});
  EXPECT_TRUE(fresh.levelstart.empty());
}

}  // namespace
}  // namespace axle::test
