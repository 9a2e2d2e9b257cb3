// A game session hides the pointer from the game while a full-screen ad is up, headless as in
// the window, so a run recorded in one plays the same in the other.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/sdk/local_ad_network.h"
#include "platform/runtime.h"
#include "scenarios/scenario.h"

namespace axle::test {
namespace {

TEST(SessionCover, AFullScreenAdHidesThePointerFromTheGame) {
  TempDir dir;
  GameSession session;
  SessionOptions options;
  options.levelsDir = demoLevels();
  options.dataDir = dir / "data";
  std::string error;
  ASSERT_TRUE(session.open(options, error)) << error;
  Engine& engine = session.engine();
  ScriptedPointer pointer;
  engine.setPointerSource(&pointer);
  engine.runFrame();

  LocalAdNetwork& ads = session.ads();
  const AdConfig config = LocalAdNetwork::developmentConfig();
  ads.setSdkKey(config.sdkKey);
  ads.initialize();
  ads.loadInterstitial(config.interstitialUnit);
  for (int i = 0; i < 120 && !ads.isInterstitialReady(config.interstitialUnit); ++i) engine.runFrame();
  ASSERT_TRUE(ads.isInterstitialReady(config.interstitialUnit));

  pointer.down({540, 960});
  engine.runFrame();
  ASSERT_TRUE(engine.pointer().held);
  ads.showInterstitial(config.interstitialUnit);
  engine.runFrame();  // on screen from this frame's queue drain
  ASSERT_TRUE(ads.fullScreenAdUp());
  engine.runFrame();
  EXPECT_TRUE(engine.pointer().released) << "the ad came up under the finger";
  engine.runFor(3);  // the headless ad closes by itself
  ASSERT_FALSE(ads.fullScreenAdUp());
  EXPECT_FALSE(engine.pointer().held) << "the hold that met the ad stays hidden";
  pointer.up();
  engine.runFrame();
  pointer.down({540, 960});
  engine.runFrame();
  EXPECT_TRUE(engine.pointer().pressed) << "a new touch reaches the game";
  engine.setPointerSource(nullptr);
  session.shutdown();
}

}  // namespace
}  // namespace axle::test
