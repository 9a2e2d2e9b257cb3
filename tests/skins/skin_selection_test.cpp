// Which car variant is shown: at load from the stored skin number, and after each select
// button, with the chase camera re-bound to the shown variant's aim point every time.
#include <gtest/gtest.h>

#include "flow/level_scene.h"

namespace axle::test {
namespace {

class SkinSelectionTest : public LevelTest {
 protected:
  // An active "eyetarget" outside the car, after it in scene order: the camera binds to it
  // only when no variant is shown, which makes a re-target with nothing shown visible.
  void addLevelWithSpareAimPoint() {
    addLevels(1, [](World& w) { w.createObject("spare").addChild("eyetarget"); });
  }
  SceneObject* aimOf(int variant) { return &at("MainCar/car" + std::to_string(variant) + "/eyetarget"); }
};

TEST_F(SkinSelectionTest, AtLoadTheStoredSkinIsShownAndTheCameraBoundToIt) {
  struct Case {
    std::optional<int> stored;
    std::vector<int> shown;
  };
  const Case cases[] = {{std::nullopt, {0}}, {0, {0}}, {5, {5}}, {7, {7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    store.replaceAll({});
    if (c.stored) store.writeInt("selection", *c.stored);
    addLevels(1);
    open(static_cast<int>(scenes.sceneCount()) - 1);
    EXPECT_EQ(shownVariants(), c.shown);
    EXPECT_EQ(chase().target, aimOf(c.shown.front()));
  }
}

// A number outside the catalogue reaches carselect at load or through selectcar after a select
// button stored it: either way the default car is shown (a race without one is lost before it
// starts), one line says why, the camera binds to it, and the stored value is left as it was.
TEST_F(SkinSelectionTest, AStoredNumberOutsideTheCatalogueShowsTheDefaultCarWithOneWarning) {
  for (bool atLoad : {true, false}) {
    for (int stored : {8, -1}) {
      SCOPED_TRACE(std::string(atLoad ? "at load, " : "by selectcar, ") + std::to_string(stored));
      store.replaceAll({});
      if (atLoad) store.writeInt("selection", stored);
      addLevelWithSpareAimPoint();
      const int index = static_cast<int>(scenes.sceneCount()) - 1;
      store.writeInt("currentlevel", index);
      open(index);
      if (!atLoad) {
        selector().select4();
        store.writeInt("selection", stored);
        get<carselect>("MainCar").selectcar();
      }
      EXPECT_EQ(shownVariants(), std::vector<int>{0});
      EXPECT_EQ(chase().target, aimOf(0));
      EXPECT_EQ(store.readInt("selection"), stored);
      const std::string warning = "settings: \"selection\" holds " + std::to_string(stored) +
                                  ", not a skin (0..7); showing skin 0 and leaving the stored value as it is";
      EXPECT_EQ(std::count(log.begin(), log.end(), warning), 1) << ::testing::PrintToString(log);
      log.clear();
    }
  }
}

TEST_F(SkinSelectionTest, EachSelectStoresItsNumberShowsItsVariantAndRetargets) {
  using Select = void (activeselect::*)();
  const std::pair<Select, int> selects[] = {{&activeselect::select1, 1}, {&activeselect::select2, 2},
                                            {&activeselect::select3, 3}, {&activeselect::select4, 4},
                                            {&activeselect::select6, 6}, {&activeselect::select7, 7}};
  addLevels(1);
  open();
  for (const auto& [select, skin] : selects) {
    SCOPED_TRACE(skin);
    (selector().*select)();
    EXPECT_EQ(store.readInt("selection"), skin);
    EXPECT_EQ(shownVariants(), std::vector<int>{skin});
    EXPECT_EQ(chase().target, aimOf(skin));
  }
}

TEST_F(SkinSelectionTest, TheButtonsPressTheirSelectAndTwoPressesLeaveOneVariant) {
  addLevels(1);
  open();
  at("HUD/shop").setActive(true);
  engine.runFrame();
  UiButton& pirate = get<UiButton>("HUD/shop/skins/select6");
  ASSERT_TRUE(pirate.press());
  ASSERT_TRUE(pirate.press());
  EXPECT_EQ(store.readInt("selection"), 6);
  EXPECT_EQ(shownVariants(), std::vector<int>{6});
  EXPECT_EQ(chase().target, aimOf(6));
}

TEST_F(SkinSelectionTest, TheCameraFollowsTheNewVariantAtTheOffsetMeasuredThen) {
  addLevels(1);
  open();
  selector().select3();
  const Vec3 aim = aimOf(3)->transform().position();
  const Vec3 offset = chase().offset;
  EXPECT_NEAR(offset.z, kCameraStart.z - aim.z, 1e-5f);
  at("MainCar").transform().setPosition({0, 0, 0.5f});
  engine.runFrame();
  EXPECT_NEAR(at("Main Camera").transform().position().z, aim.z + 0.5f + offset.z, 1e-4f);
}

}  // namespace
}  // namespace axle::test
