// One live instance per placement across scene loads: later copies destroy themselves, the
// first one stays in charge, and `Instance` never outlives its component.
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

struct Kind {
  const char* name;
  Placements only;
  Component* (*instance)();
  int (*count)(PlacementRig&);
  // What the live instance asked the SDK for at its creation.
  std::size_t (*subscriptions)(const FakeAdNetwork&);
};
const Kind kKinds[] = {
    {"BannerManager",
     {.init = false, .interstitial = false, .rewarded = false},
     []() -> Component* { return BannerManager::Instance; },
     [](PlacementRig& r) { return r.countInWorld<BannerManager>(); },
     [](const FakeAdNetwork& a) { return a.bannerHandlers.size() + a.count("createBanner"); }},
    {"InterstitialManager",
     {.init = false, .banner = false, .rewarded = false},
     []() -> Component* { return InterstitialManager::Instance; },
     [](PlacementRig& r) { return r.countInWorld<InterstitialManager>(); },
     [](const FakeAdNetwork& a) { return a.interstitialLoads.size(); }},
    {"RewardManager",
     {.init = false, .banner = false, .interstitial = false},
     []() -> Component* { return RewardManager::Instance; },
     [](PlacementRig& r) { return r.countInWorld<RewardManager>(); },
     [](const FakeAdNetwork& a) { return a.rewardedLoads.size(); }},
};

TEST(PlacementGuard, ALaterCopyDestroysItselfAndTheFirstStaysInCharge) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    PlacementRig rig(k.only, 3);
    Component* first = k.instance();
    ASSERT_NE(first, nullptr);
    const std::size_t asked = k.subscriptions(rig.ads);
    for (int scene : {1, 2, 0, 1}) {
      rig.loadScene(scene);
      rig.engine.runFrame();  // the copy's destruction takes effect at the end of its frame
      EXPECT_EQ(k.instance(), first);
      EXPECT_EQ(k.count(rig), 1);
    }
    EXPECT_EQ(k.subscriptions(rig.ads), asked) << "a copy talked to the SDK";
    EXPECT_TRUE(first->object().keptAcrossLoads());
  }
}

TEST(PlacementGuard, APlacementUnderALevelObjectSurvivesAloneAsARoot) {
  Engine engine;
  CodeScenes scenes;
  for (int i = 0; i < 2; ++i)
    scenes.add([](World& w) {
      SceneObject& level = w.createObject("Level");
      w.createObject("rewarded", &level).addComponent<RewardManager>();
    });
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  engine.loadScene(1);
  engine.runFrames(2);
  int levels = 0;
  engine.world().forEachObject([&](SceneObject& o) { levels += o.name() == "Level"; });
  EXPECT_EQ(levels, 1);
  ASSERT_NE(RewardManager::Instance, nullptr);
  EXPECT_EQ(RewardManager::Instance->object().parent(), nullptr);
  EXPECT_EQ(RewardManager::Instance->object().name(), "rewarded");
}

TEST(PlacementGuard, OneBannerLoadReportsOnceAfterSeveralSceneLoads) {
  PlacementRig rig(Placements{}, 2);
  for (int i = 0; i < 4; ++i) rig.loadScene(i % 2);
  rig.ads.bannerLoaded();
  EXPECT_EQ(rig.analytics.count("video_ads_watch"), 1);
  EXPECT_EQ(rig.ads.count("createBanner"), 1);
}

TEST(PlacementGuard, InstanceClearsWhenItsComponentIsDestroyed) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    {
      PlacementRig rig(k.only);
      Component* first = k.instance();
      first->object().destroy();
      rig.engine.runFrame();
      EXPECT_EQ(k.instance(), nullptr);
      rig.loadScene(1);  // the next scene's copy takes over
      ASSERT_NE(k.instance(), nullptr);
      EXPECT_EQ(k.count(rig), 1);
      EXPECT_TRUE(k.instance()->object().keptAcrossLoads());
    }
    EXPECT_EQ(k.instance(), nullptr) << "dangling after its engine is gone";
  }
}

TEST(PlacementGuard, HandlersOfADestroyedPlacementDoNothing) {
  PlacementRig rig;
  AdCallbacks rewarded = rig.ads.rewarded;
  auto banner = rig.ads.bannerHandlers.at(0);
  RewardManager::Instance->object().destroy();
  BannerManager::Instance->object().destroy();
  rig.engine.runFrame();
  rewarded.rewardReceived("cccccccccccccccc");
  rewarded.loadFailed("cccccccccccccccc", 204);
  banner(FakeAdNetwork::kBanner);
  rig.engine.runFor(5);
  EXPECT_TRUE(rig.analytics.events().empty());
  EXPECT_EQ(rig.ads.rewardedLoads.size(), 1u);
}

TEST(BannerOperations, CreateAtTheBottomTransparentAndShowHideByUnit) {
  PlacementRig rig;
  BannerManager::ShowBannerAd();
  BannerManager::HideBannerAd();
  EXPECT_EQ(rig.ads.calls,
            (std::vector<std::string>{"createBanner bbbbbbbbbbbbbbbb bottom",
                                      "bannerBackground bbbbbbbbbbbbbbbb 1.000000 1.000000 "
                                      "1.000000 0.000000",
                                      "showBanner bbbbbbbbbbbbbbbb", "hideBanner bbbbbbbbbbbbbbbb"}));
}

TEST(BannerOperations, DoNothingWithoutABannerPlacement) {
  PlacementRig rig(Placements{.banner = false});
  BannerManager::ShowBannerAd();
  BannerManager::HideBannerAd();
  EXPECT_TRUE(rig.ads.calls.empty());
}

}  // namespace
}  // namespace axle::test
