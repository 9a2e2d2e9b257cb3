// What the player sees of a pickup and of the shop in a real level: the "+1" popup shows for its
// pulse and goes, the tire wind is a burst as long as the tire boost, and the shop's own label
// shows the stored gem balance whenever it is open.
#include <gtest/gtest.h>

#include "car/body_segments.h"
#include "car/slide.h"
#include "flow/UIcheck.h"
#include "platform/particle_effect.h"
#include "platform/ui_text.h"
#include "scenarios/real_levels.h"
#include "skins/shopselection.h"
#include "world/cameramovement.h"

namespace axle::test {
namespace {

class LevelScreensTest : public RealLevelsTest {
 protected:
  LevelScreensTest() : RealLevelsTest(true) {}
  slide& car() { return *at("MainCar").getComponentInChildren<slide>(); }
  UIcheck& level() { return get<UIcheck>("HUD"); }
};

TEST_F(LevelScreensTest, TheTirePopupShowsForItsPulseAndThenGoes) {
  openLevel(2, 2);
  const UiText& popup = get<UiText>("HUD/popreward1");
  ASSERT_EQ(popup.text, "+1");
  EXPECT_FALSE(popup.enabled()) << "hidden until a pickup";
  car().extrawheel();  // a gain, as a tire gives
  EXPECT_FALSE(mainCameraMovement(engine)->speedt) << "the extra wheel is no tire boost";
  engine.runFrame();
  EXPECT_TRUE(popup.enabled()) << "the pickup shows it";
  engine.runFor(0.6f);
  EXPECT_TRUE(popup.enabled()) << "still shown while it pulses";
  engine.runFor(0.4f);
  EXPECT_FALSE(popup.enabled()) << "gone after its pulse";
  car().extrawheel();
  engine.runFrame();
  EXPECT_TRUE(popup.enabled()) << "the next pickup shows it again";
}

TEST_F(LevelScreensTest, ALostSegmentShowsTheMinusOnePopupForItsPulse) {
  openLevel(2, 2);
  const UiText& popup = get<UiText>("HUD/poploss");
  ASSERT_EQ(popup.text, "-1");
  car().extrawheel();
  engine.runFor(1.0f);
  EXPECT_FALSE(popup.enabled()) << "a gain shows the +1, not the -1";
  BodySegments::drop(car(), BodySegments::Drop::TriggerBlock);
  engine.runFrame();
  EXPECT_TRUE(popup.enabled()) << "the loss shows it";
  engine.runFor(0.6f);
  EXPECT_TRUE(popup.enabled());
  engine.runFor(0.4f);
  EXPECT_FALSE(popup.enabled()) << "gone after its pulse";
}

TEST_F(LevelScreensTest, TheTireWindIsABurstAsLongAsTheBoost) {
  openLevel(2, 2);
  cameramovement& camera = *mainCameraMovement(engine);
  // The effect the camera binds: the object a name search for "wind" finds.
  const ParticleEffect& wind = *engine.find("wind")->getComponent<ParticleEffect>();
  camera.speedt = true;  // what a tire pickup sets
  engine.runFrame();
  EXPECT_TRUE(wind.isPlaying());
  engine.runFor(0.9f);
  EXPECT_TRUE(wind.isPlaying()) << "through the boost";
  engine.runFor(0.3f);
  EXPECT_FALSE(camera.speedt) << "the boost is over";
  EXPECT_FALSE(wind.isPlaying()) << "and so are its streaks";
  engine.runFor(5);
  EXPECT_FALSE(wind.isPlaying());
}

TEST_F(LevelScreensTest, TheOpenShopShowsTheStoredBalanceBeforeAndAfterAPurchase) {
  store.writeInt("gem", 300);
  openLevel(2, 2);
  const UiText& label = get<UiText>("HUD/shop/gems");
  level().store();
  engine.runFrame();
  EXPECT_EQ(label.text, "300");
  get<shopselection>("HUD/shop").randombutton();
  EXPECT_EQ(label.text, "50");
  level().store();  // closed for a frame
  engine.runFrame();
  store.writeInt("gem", 420);  // a reward while the shop is closed
  level().store();
  engine.runFrame();
  EXPECT_EQ(label.text, "420") << "opened again, it shows the balance of now";
}

// Up the real ramp prefab of level 15 the wheels keep their contact with the plank: the ramp
// flight starts when the car leaves the plank's top and ends 4 s after that, not 4 s after a
// contact lost on the way up.
TEST_F(LevelScreensTest, TheRampFlightLastsFourSecondsFromLeavingTheTopOfThePlank) {
  openLevel(14, 2);
  SceneObject* plank = engine.findWithTag("ramp");
  ASSERT_NE(plank, nullptr);
  const float topZ = plank->transform().transformPoint({0, 0, 6}).z;  // the plank is 12 long
  mainCameraMovement(engine)->start = true;
  slide& player = car();
  float leftTop = -1, flightFrom = -1, flightTo = -1;
  float flightStartZ = 0;
  for (int frame = 0; frame < 60 * 12 && flightTo < 0; ++frame) {
    engine.runFrame();
    const float z = player.transform().position().z;
    if (leftTop < 0 && z - 0.4f > topZ) leftTop = engine.time();  // the wheels' back edge is past it
    if (flightFrom < 0 && player.ramp) {
      flightFrom = engine.time();
      flightStartZ = z;
    }
    if (flightFrom >= 0 && flightTo < 0 && !player.ramp) flightTo = engine.time();
  }
  ASSERT_GE(flightFrom, 0) << "no ramp flight";
  ASSERT_GE(flightTo, 0) << "the flight never ended";
  EXPECT_GT(flightStartZ, topZ - 1.0f) << "the flight began on the way up, at z " << flightStartZ;
  EXPECT_NEAR(flightTo - leftTop, 4.0f, 0.05f);
}

}  // namespace
}  // namespace axle::test
