// The end-bonus pieces of the real level files, in-process: the chest finds its panel, reward
// camera and meter, decides on the real layout, and every level's stretch lies past its track.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow/level_scene.h"
#include "flow/progressionUI.h"
#include "platform/box_collider.h"
#include "scenarios/real_levels.h"
#include "skins/openchestcoin.h"
#include "support/bonus_car.h"
#include "world/cameramovement.h"

namespace axle::test {
namespace {

class EndBonusLevelFilesTest : public RealLevelsTest {
 protected:
  EndBonusLevelFilesTest() : RealLevelsTest(true) {}
  openchestcoin& chest() { return get<openchestcoin>("endbonus/chestepic"); }
  bool shown(std::string_view path) { return at(path).activeSelf(); }
};

TEST_F(EndBonusLevelFilesTest, TheChestFindsItsScreensAndNothingShowsBeforeTheWin) {
  openLevel(0);
  EXPECT_EQ(chest().levelcomp, &at("levelcanvas/levelcomp"));
  EXPECT_EQ(chest().rewardcam, &at("rewardcamera"));
  EXPECT_EQ(chest().progression, &at("HUD/progression"));
  EXPECT_EQ(chest().gem, 0);
  EXPECT_FALSE(shown("endbonus/bonusarch"));
  EXPECT_FALSE(shown("levelcanvas/levelcomp/shade"));
  EXPECT_FALSE(shown("rewardcamera/rewardpopup"));
  EXPECT_FALSE(get<Camera>("rewardcamera").enabled());
  EXPECT_EQ(get<UiText>("HUD/progression/percent").text, "0%");
  // The collect button appears with the panel; no button of the level calls the chest's nothanks.
  std::vector<UiButton*> buttons;
  engine.world().forEachObject([&](SceneObject& o) {
    if (auto* b = o.getComponent<UiButton>()) buttons.push_back(b);
  });
  for (const UiButton* b : buttons) EXPECT_NE(b->target, &chest()) << b->object().path();
}

TEST_F(EndBonusLevelFilesTest, APlainLevelShowsThePanelWithTheBonusAndStartsTheMeter) {
  openLevel(0);
  chest().gem = 10;
  chest().winsoon();
  for (const char* child : {"shade", "title", "bonus", "triple", "collect"})
    EXPECT_TRUE(shown(std::string("levelcanvas/levelcomp/") + child)) << child;
  EXPECT_EQ(get<UiText>("levelcanvas/levelcomp/bonus/bonustext").text, "+10");
  EXPECT_TRUE(get<ParticleEffect>("endbonus/chestepic/coinburst").isPlaying());
  engine.runFor(1.2f);
  EXPECT_EQ(get<UiText>("HUD/progression/percent").text, "10%");
}

TEST_F(EndBonusLevelFilesTest, ARewardLevelOffersItsSkinInTheRewardCamera) {
  openLevel(4);
  store.writeInt("redcar", 1);
  chest().winsoon();
  EXPECT_TRUE(get<Camera>("rewardcamera").enabled());
  EXPECT_TRUE(shown("rewardcamera/rewardpopup"));
  EXPECT_TRUE(shown("rewardcamera/showcases/showcase_purplech"));
  EXPECT_FALSE(shown("rewardcamera/showcases/showcase_redcar"));
  EXPECT_FALSE(shown("levelcanvas/levelcomp/shade"));
}

// The car must run off the track's last ground box straight into the stretch.
TEST_F(EndBonusLevelFilesTest, EveryLevelsStretchStartsPastItsTrackOnGroundThatReachesBack) {
  for (int index = 0; index < library.sceneCount(); ++index) {
    SCOPED_TRACE(index);
    openLevel(index);
    // The track's ground is its pieces with a box collider of their own (ramps, rails and
    // markers are not ground the stretch joins).
    float trackEnd = 0;
    SceneObject& track = at("track");
    // The ground pieces are the track's untagged solid boxes (the last one may be shortened).
    for (std::size_t k = 0; k < track.childCount(); ++k) {
      const SceneObject& piece = *track.child(k);
      const auto* ground = piece.getComponent<BoxCollider>();
      if (!ground || ground->isTrigger() || !piece.compareTag("Untagged")) continue;
      trackEnd = std::max(
          trackEnd, piece.transform().position().z + ground->size().z * piece.transform().localScale().z / 2);
    }
    EXPECT_GT(trackEnd, at("track/winbase").transform().position().z) << "ground runs past the finish";
    const SceneObject& bridge = *at("endbonus").findChild("bridge");
    const float bridgeStart =
        bridge.transform().position().z - bridge.getComponent<BoxCollider>()->size().z / 2;
    EXPECT_GT(at("endbonus").transform().position().z, trackEnd);
    EXPECT_LE(bridgeStart, trackEnd);
    EXPECT_GT(at("endbonus/chestepic").transform().position().z,
              at("endbonus/boblock0").transform().position().z);
  }
}

// A bare two-wheel car pushed from the bridge through the real stretch: every gate and gem
// counts once, and the first "boblock" wall ends the run as a win that opens the chest.
TEST_F(EndBonusLevelFilesTest, ABareCarRunThroughTheStretchCollectsTenGemsAndWinsAtTheFirstWall) {
  openLevel(0);
  const Vec3 start = at("endbonus").transform().position() + Vec3{0, 0.1f, -5};
  slide& car = buildBonusCar(engine.world(), "bonuscar");
  car.speed = 28;
  car.chestepic = &at("endbonus/chestepic");
  makePushedCar(car);
  car.object().transform().setPosition(start);
  const float wall = at("endbonus/boblock0").transform().position().z;
  // Objects made after the load get their hooks once they become active.
  car.object().setActive(false);
  car.object().setActive(true);
  for (int frame = 0; frame < 600 && !car.win; ++frame) engine.runFrame();
  ASSERT_TRUE(car.win);
  EXPECT_NEAR(car.object().transform().position().z, wall, 1.0f);
  EXPECT_EQ(chest().gem, 10);
  EXPECT_EQ(get<UiText>("levelcanvas/levelcomp/bonus/bonustext").text, "+10");
  EXPECT_TRUE(shown("levelcanvas/levelcomp/collect"));
  EXPECT_TRUE(get<cameramovement>("Main Camera").end);
  EXPECT_FALSE(get<MeshRenderer>("endbonus/gempass3").enabled());
  EXPECT_FALSE(get<BoxCollider>("endbonus/boblock0").enabled());
  EXPECT_TRUE(get<BoxCollider>("endbonus/boblock1").enabled());
}

}  // namespace
}  // namespace axle::test
