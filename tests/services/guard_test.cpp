// One live instance per placement across scene loads: later copies destroy themselves, the
// first one stays in charge, `Instance` never outlives its component, and each running game
// has its own.
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

// Checks that each ad placement keeps one live instance per engine through scene loads,
// destruction and several engines in one process. A table row pairs a scene setup holding a single
// placement with functions that find its instance, count its copies and total its SDK requests, so
// one test body covers all three kinds. The rig's constructor starts scene 0 and runs a frame, so
// the first instance exists before a test acts. The last tests call the banner operations and
// compare the recorded SDK calls.
struct Kind {
  const char* name;
  Placements only;
  Component* (*instance)(Runtime&);
  int (*count)(PlacementRig&);
  // What the live instance asked the SDK for at its creation.
  std::size_t (*subscriptions)(const FakeAdNetwork&);
};
// Placements members default to true, so each row switches off the ones it does not want. The
// lambdas capture nothing and name Component* as their return type, because they could not convert
// to the plain function pointers in Kind otherwise.
const Kind kKinds[] = {
    {"BannerManager",
     {.init = false, .interstitial = false, .rewarded = false},
     [](Runtime& rt) -> Component* { return BannerManager::Instance(rt); },
     [](PlacementRig& r) { return r.countInWorld<BannerManager>(); },
     [](const FakeAdNetwork& a) { return a.bannerHandlers.size() + a.count("createBanner"); }},
    {"InterstitialManager",
     {.init = false, .banner = false, .rewarded = false},
     [](Runtime& rt) -> Component* { return InterstitialManager::Instance(rt); },
     [](PlacementRig& r) { return r.countInWorld<InterstitialManager>(); },
     [](const FakeAdNetwork& a) { return a.interstitialLoads.size(); }},
    {"RewardManager",
     {.init = false, .banner = false, .interstitial = false},
     [](Runtime& rt) -> Component* { return RewardManager::Instance(rt); },
     [](PlacementRig& r) { return r.countInWorld<RewardManager>(); },
     [](const FakeAdNetwork& a) { return a.rewardedLoads.size(); }},
};

TEST(PlacementGuard, ALaterCopyDestroysItselfAndTheFirstStaysInCharge) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    PlacementRig rig(k.only, 3);
    Component* first = k.instance(rig.engine);
    ASSERT_NE(first, nullptr);
    // Taken after the first instance made its requests. The total must not grow while copies come
    // and go.
    const std::size_t asked = k.subscriptions(rig.ads);
    // Returns to scene 0 and visits scene 1 twice, so the scene the first instance came from also
    // produces a copy.
    for (int scene : {1, 2, 0, 1}) {
      rig.loadScene(scene);
      rig.engine.runFrame();  // the copy's destruction takes effect at the end of its frame
      EXPECT_EQ(k.instance(rig.engine), first);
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
      // The placement starts as a child of the level object, so it can outlive the level only if
      // it is detached from it. The null parent checked below shows that.
      w.createObject("rewarded", &level).addComponent<RewardManager>();
    });
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  engine.loadScene(1);
  engine.runFrames(2);
  int levels = 0;
  // Adds 1 for each object named "Level". A total of 1 means the old level went away with its
  // scene and was not kept alive by its former child.
  engine.world().forEachObject([&](SceneObject& o) { levels += o.name() == "Level"; });
  EXPECT_EQ(levels, 1);
  ASSERT_NE(RewardManager::Instance(engine), nullptr);
  EXPECT_EQ(RewardManager::Instance(engine)->object().parent(), nullptr);
  EXPECT_EQ(RewardManager::Instance(engine)->object().name(), "rewarded");
}

TEST(PlacementGuard, OneBannerLoadReportsOnceAfterSeveralSceneLoads) {
  PlacementRig rig(Placements{}, 2);
  for (int i = 0; i < 4; ++i) rig.loadScene(i % 2);
  // This calls every registered handler, so a copy that had subscribed too would add a second
  // report.
  rig.ads.bannerLoaded();
  EXPECT_EQ(rig.analytics.count("video_ads_watch"), 1);
  EXPECT_EQ(rig.ads.count("createBanner"), 1);
}

TEST(PlacementGuard, InstanceClearsWhenItsComponentIsDestroyed) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    {
      PlacementRig rig(k.only);
      Component* first = k.instance(rig.engine);
      // Destroys the live instance itself, not a copy. Instance must then return null, or the next
      // scene's copy would take itself for a duplicate.
      first->object().destroy();
      rig.engine.runFrame();
      EXPECT_EQ(k.instance(rig.engine), nullptr);
      rig.loadScene(1);  // the next scene's copy takes over
      ASSERT_NE(k.instance(rig.engine), nullptr);
      EXPECT_EQ(k.count(rig), 1);
      EXPECT_TRUE(k.instance(rig.engine)->object().keptAcrossLoads());
    }
  }
}

// Engines built one after the other, and two alive at once (a batch of runs in one process),
// each have their own live placements, and a game's copy is never destroyed for another's.
TEST(PlacementGuard, EachEngineHasItsOwnPlacements) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    // The first round's rig is gone before the second is built, so an instance left over from a
    // finished engine would show here.
    for (int round = 0; round < 2; ++round) {
      PlacementRig rig(k.only);
      ASSERT_NE(k.instance(rig.engine), nullptr) << "round " << round;
      EXPECT_EQ(&k.instance(rig.engine)->rt(), &rig.engine);
      EXPECT_EQ(k.count(rig), 1);
    }
    // Both rigs stay alive while each loads a scene. With an instance shared between engines, one
    // game's placement would be treated as a copy of the other's.
    PlacementRig first(k.only);
    PlacementRig second(k.only);
    first.loadScene(1);
    second.loadScene(1);
    second.engine.runFrame();
    for (PlacementRig* rig : {&first, &second}) {
      ASSERT_NE(k.instance(rig->engine), nullptr);
      EXPECT_EQ(&k.instance(rig->engine)->rt(), &rig->engine);
      EXPECT_EQ(k.count(*rig), 1);
    }
    EXPECT_NE(k.instance(first.engine), k.instance(second.engine));
  }
}

TEST(PlacementGuard, HandlersOfADestroyedPlacementDoNothing) {
  PlacementRig rig;
  // Copies of the handlers are taken while the placements live, as an SDK may still hold them
  // after the objects are gone.
  AdCallbacks rewarded = rig.ads.rewarded;
  auto banner = rig.ads.bannerHandlers.at(0);
  RewardManager::Instance(rig.engine)->object().destroy();
  BannerManager::Instance(rig.engine)->object().destroy();
  rig.engine.runFrame();
  rewarded.rewardReceived("cccccccccccccccc");
  rewarded.loadFailed("cccccccccccccccc", 204);
  banner(FakeAdNetwork::kBanner);
  // Leaves time for a delayed reload after the failed load. The single load expected below is the
  // one made at creation.
  rig.engine.runFor(5);
  EXPECT_TRUE(rig.analytics.events().empty());
  EXPECT_EQ(rig.ads.rewardedLoads.size(), 1u);
}

TEST(BannerOperations, CreateAtTheBottomTransparentAndShowHideByUnit) {
  PlacementRig rig;
  BannerManager::ShowBannerAd(rig.engine);
  BannerManager::HideBannerAd(rig.engine);
  // The whole list is compared, so order matters: creation and background come from the
  // placement's start, before the explicit show and hide. Ad loads are recorded elsewhere and do
  // not appear. The last colour component, alpha, is 0.
  EXPECT_EQ(rig.ads.calls,
            (std::vector<std::string>{"createBanner bbbbbbbbbbbbbbbb bottom",
                                      "bannerBackground bbbbbbbbbbbbbbbb 1.000000 1.000000 "
                                      "1.000000 0.000000",
                                      "showBanner bbbbbbbbbbbbbbbb", "hideBanner bbbbbbbbbbbbbbbb"}));
}

TEST(BannerOperations, DoNothingWithoutABannerPlacement) {
  PlacementRig rig(Placements{.banner = false});
  BannerManager::ShowBannerAd(rig.engine);
  BannerManager::HideBannerAd(rig.engine);
  EXPECT_TRUE(rig.ads.calls.empty());
}

}  // namespace
}  // namespace axle::test
