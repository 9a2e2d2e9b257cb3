// The chest progress meter: what the start screen shows for the stored progress, the one-second
// fill animation at the chest, and the tenth that saveprogress stores for each completed level.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "flow/level_scene.h"
#include "flow/progressionUI.h"

namespace axle::test {
namespace {

class ProgressMeterTest : public LevelTest {
 protected:
  void SetUp() override {
    addLevels(2, [](World& w) { w.findPath("HUD/progression")->addComponent<progressionUI>(); });
  }
  progressionUI& meter() { return get<progressionUI>("HUD/progression"); }
  std::string text() { return get<UiText>("HUD/progression/percent").text; }
  float fill() { return get<UiImage>("HUD/progression/fill").fill; }
  // Frame image, bar image, text.
  std::vector<bool> shown() {
    return {get<UiImage>("HUD/progression").enabled(), get<UiImage>("HUD/progression/fill").enabled(),
            get<UiText>("HUD/progression/percent").enabled()};
  }
  // Runs frames for `seconds` and collects each new text the meter shows.
  std::vector<std::string> textsOver(float seconds) {
    std::vector<std::string> seen{text()};
    const float end = engine.time() + seconds;
    while (engine.time() < end) {
      engine.runFrame();
      if (text() != seen.back()) seen.push_back(text());
    }
    return seen;
  }
};

const std::vector<bool> kShown{true, true, true};
const std::vector<bool> kHidden{false, false, false};

struct StartCase {
  std::optional<float> stored;
  std::string text;
  bool visible;
};

TEST_F(ProgressMeterTest, TheStartScreenShowsTheStoredProgressUntilItIsFull) {
  const StartCase cases[] = {
      {std::nullopt, "0%", true}, {0.3f, "30%", true},     {0.29999998f, "30%", true}, {0.99f, "99%", true},
      {1.0f, "", false},          {1.0000001f, "", false}, {1.2f, "", false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-1));
    store.replaceAll({});
    if (c.stored) store.writeFloat("progression", *c.stored);
    open();
    EXPECT_EQ(shown(), c.visible ? kShown : kHidden);
    if (c.visible) {
      EXPECT_EQ(text(), c.text);
      EXPECT_FLOAT_EQ(fill(), c.stored.value_or(0));
    }
  }
}

TEST_F(ProgressMeterTest, TheAnimationShowsTenRoundedStepsOfOnePercent) {
  struct Case {
    float stored;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      // 0 + ten steps of 0.01 is 0.09999999 and 0.3 + ten is 0.39999998: rounded, not cut.
      {0.0f, {"0%", "1%", "2%", "3%", "4%", "5%", "6%", "7%", "8%", "9%", "10%"}},
      {0.3f, {"30%", "31%", "32%", "33%", "34%", "35%", "36%", "37%", "38%", "39%", "40%"}},
      {0.9f, {"90%", "91%", "92%", "93%", "94%", "95%", "96%", "97%", "98%", "99%", "100%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store.writeFloat("progression", c.stored);
    open();
    ui().startgame();
    EXPECT_EQ(shown(), kHidden);
    const std::vector<std::string> before{text()};
    meter().updateprogress();
    EXPECT_EQ(shown(), kShown);
    std::vector<std::string> seen = before;
    for (const std::string& t : textsOver(1.5f))
      if (t != seen.back()) seen.push_back(t);
    EXPECT_EQ(seen, c.texts);
    EXPECT_NEAR(fill(), c.stored + 0.1f, 1e-5f);
    // Only a preview: the store keeps its value.
    EXPECT_EQ(store.readFloat("progression"), c.stored);
  }
}

TEST_F(ProgressMeterTest, ASecondUpdateInTheSameSceneDoesNotRestartTheAnimation) {
  open();
  meter().updateprogress();
  engine.runFor(0.5f);
  const std::string midway = text();
  meter().updateprogress();
  EXPECT_EQ(text(), midway);
  engine.runFor(1.0f);
  EXPECT_EQ(text(), "10%");
  // A new scene may animate again.
  open(1);
  meter().updateprogress();
  EXPECT_EQ(text(), "1%");
}

TEST_F(ProgressMeterTest, AFullMeterStaysHiddenWhenAskedToAnimate) {
  store.writeFloat("progression", 1.0f);
  open();
  meter().updateprogress();
  engine.runFor(1.5f);
  EXPECT_EQ(shown(), kHidden);
  EXPECT_EQ(text(), "");
}

TEST_F(ProgressMeterTest, TenCompletedLevelsStoreJustAboveOneAndHideTheMeterAfterThat) {
  open();
  for (int level = 0; level < 10; ++level) meter().saveprogress();
  // A 32-bit sum: ten tenths make 1.0000001, which counts as full.
  EXPECT_EQ(store.readFloat("progression"), 1.0000001f);
  open(1);
  EXPECT_EQ(shown(), kHidden);
  // Never capped: the tenths keep coming.
  meter().saveprogress();
  meter().saveprogress();
  EXPECT_NEAR(*store.readFloat("progression"), 1.2f, 1e-6f);
}

TEST_F(ProgressMeterTest, SaveprogressAddsToWhatIsStoredNow) {
  open();
  store.writeFloat("progression", 0.5f);  // written by another scene's meter meanwhile
  meter().saveprogress();
  EXPECT_FLOAT_EQ(*store.readFloat("progression"), 0.6f);
}

}  // namespace
}  // namespace axle::test
