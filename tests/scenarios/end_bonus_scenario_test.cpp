// A won race on the real level files runs on through the end-bonus stretch: on a plain level it
// ends in the level-complete panel with the stretch's gems, on a reward level with a locked skin
// in the skin offer.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

class EndBonusScenario : public ScenarioTest {
 protected:
  void storeLevel(int index) {
    storeInt("currentlevel", index);
    level_ = index + 1;
  }
  // The level's careful drive (levels/tests/drives/NN.txt) wins the race; then the stretch, and
  // the second the chest meter's fill takes.
  nlohmann::json raceUntil(std::string_view shown) {
    const std::string drive = readText(repoLevels() / "tests" / "drives" /
                                       ((level_ < 10 ? "0" : "") + std::to_string(level_) + ".txt"));
    const RunResult r = s.sim(drive + "until active " + std::string(shown) + " 120\nwait 1.2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return s.state();
  }
  int level_ = 1;
};

// Three coin gates (2 each) and four gems (1 each) lie before the first "boblock" wall.
TEST_F(EndBonusScenario, AWonRaceEndsInTheLevelCompletePanelWithTheGemsCollected) {
  const nlohmann::json state = raceUntil("shade");
  EXPECT_TRUE(activeAt(state, "endbonus/bonusarch"));
  EXPECT_EQ(fieldsAt(state, "endbonus/chestepic", "openchestcoin")["gem"], 10);
  EXPECT_EQ(fieldsAt(state, "levelcanvas/levelcomp/bonus/bonustext", "UiText")["text"], "+10");
  for (const char* child : {"shade", "title", "bonus", "triple", "collect"})
    EXPECT_TRUE(activeAt(state, std::string("levelcanvas/levelcomp/") + child)) << child;
  EXPECT_FALSE(activeAt(state, "rewardcamera/rewardpopup"));
  EXPECT_FALSE(fieldsAt(state, "Main Camera", "cameramovement")["lost"].get<bool>());
  EXPECT_EQ(fieldsAt(state, "HUD/progression/percent", "UiText")["text"], "10%");
}

TEST_F(EndBonusScenario, AWonRaceOnARewardLevelOffersTheFirstLockedSkin) {
  storeLevel(2);
  const nlohmann::json state = raceUntil("rewardpopup");
  EXPECT_EQ(state["scene"], 2);
  const nlohmann::json* camera = component(state, "rewardcamera", "Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE((*camera)["enabled"].get<bool>());
  EXPECT_TRUE(activeAt(state, "rewardcamera/showcases/showcase_yellowch"));
  EXPECT_FALSE(activeAt(state, "rewardcamera/showcases/showcase_redcar"));
  EXPECT_FALSE(activeAt(state, "levelcanvas/levelcomp/shade"));
}

}  // namespace
}  // namespace axle::test
