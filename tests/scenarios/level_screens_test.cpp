// What the player sees of a pickup and of the shop in a real level: the "+1" popup shows for its
// pulse and goes, the tire wind is a burst as long as the tire boost, and the shop's own label
// shows the stored gem balance whenever it is open.
#include <gtest/gtest.h>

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
  void openLevel(int index) {
    store.writeInt("currentlevel", index);
    engine.start(index);
    engine.runFrames(2);
    ASSERT_EQ(engine.loadError(), "");
  }
  slide& car() { return *at("MainCar").getComponentInChildren<slide>(); }
  UIcheck& level() { return get<UIcheck>("HUD"); }
};

TEST_F(LevelScreensTest, TheTirePopupShowsForItsPulseAndThenGoes) {
  openLevel(2);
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

TEST_F(LevelScreensTest, TheTireWindIsABurstAsLongAsTheBoost) {
  openLevel(2);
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
  openLevel(2);
  const UiText& label = get<UiText>("HUD/shop/gems");
  level().store();
  engine.runFrame();
  EXPECT_EQ(label.text, "300");
  get<shopselection>("HUD/shop").randombutton();
  EXPECT_EQ(label.text, "50");
  level().store();             // closed
  store.writeInt("gem", 420);  // a reward while the shop is closed
  level().store();
  engine.runFrame();
  EXPECT_EQ(label.text, "420") << "opened again, it shows the balance of now";
}

}  // namespace
}  // namespace axle::test
