// The start screen's ad-backed offers and the retry after a loss, on the level controller: the
// banner at level start and the shop toggle, +100 gems and the extra wheel for a rewarded ad
// (with and without an ad, a placement or a car), rewards that come late, and the retry with
// or without the payout whose map it reports in.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "car/slide.h"
#include "flow/payout_scene.h"

namespace axle::test {
namespace {

// Tests set the scene flags, the stored values and the fake ad SDK before calling openLevel,
// because a level is built from those flags when it opens. Presses go straight to the UIcheck
// methods, and grantReward then plays the SDK's part, so a test decides what happens between
// request and reward. Results are read back from the store, the analytics events, the recorded ad
// calls and the scene objects. A requested scene load takes effect in the next frame, so a test
// runs that frame before it looks at the new level.
constexpr int kLevels = 5;
constexpr int kLevel = 2;  // offers the extra wheel

// Read by build when a level opens, so a change made after openLevel shows up in the next level
// built. The placements flag counts only while payout is off, since buildPayout adds the
// placements itself.
struct OfferScene {
  bool payout = true;      // the gem payout with its map (and the placements)
  bool placements = true;  // without the payout
  bool car = true;         // a player car with three spare segments
  bool mainCar = true;
};

class OffersTest : public LevelTest {
 public:
  OffersTest() : ads(engine) {
    engine.setAds(&ads);
    engine.setAdConfig(PlacementRig::config());
    addLevels(kLevels, [this](World& w) { build(w); });
  }
  void build(World& w) {
    if (scene.payout) {
      buildPayout(w, PayoutScene{});
    } else if (scene.placements) {
      addPlacements(w, {});
    }
    SceneObject& car = *w.findPath("MainCar");
    if (scene.car) {
      SceneObject& variant = *car.child(0);
      auto& controller = variant.addComponent<slide>();
      // The three parts are what the slide can still gain. Its counter i starts at 0 and a granted
      // wheel raises it to 1, which is what segments() reads.
      for (int k = 0; k < 3; ++k) controller.carbody.push_back(&variant.addChild("seg" + std::to_string(k)));
    }
    // Renaming comes last because the lookup above needs the old name. From here on a search for
    // "MainCar" finds nothing.
    if (!scene.mainCar) car.setName("parkedcar");
  }
  void openLevel(int index = kLevel) {
    // The stored level must match the opened scene, otherwise the level redirects to the stored
    // one and the test looks at the wrong scene.
    store.writeInt("currentlevel", index);
    open(index);
  }
  // Fires the handler whether or not an ad was shown, so the cases without an ad also check that a
  // stray reward pays nothing.
  void grantReward() {
    // Without a rewarded placement nobody gave the SDK a handler.
    if (ads.rewarded.rewardReceived) ads.rewarded.rewardReceived(PlacementRig::config().rewardedUnit);
  }
  // Runs the frame in which a requested scene load takes effect.
  void reload() {
    ui().replay1();
    engine.runFrame();
  }
  // Returns -1 when there is no slide under the car, to keep that apart from 0, a car that has
  // gained nothing.
  std::int32_t segments() {
    slide* car = at(scene.mainCar ? "MainCar" : "parkedcar").getComponentInChildren<slide>();
    return car ? car->i : -1;
  }
  int reportsOf(std::string_view event) const {
    int n = 0;
    for (const auto& r : analytics.events()) n += r.event == event;
    return n;
  }
  // Searches backwards for the newest show or hide call and skips creation calls by their prefix.
  // Cutting at 10 characters drops the arguments, as "showBanner" and "hideBanner" are both 10
  // long.
  std::string lastBannerCall() const {
    for (auto it = ads.calls.rbegin(); it != ads.calls.rend(); ++it)
      if (it->find("Banner ") != std::string::npos && it->rfind("create", 0) != 0) return it->substr(0, 10);
    return "none";
  }

  OfferScene scene;
  FakeAdNetwork ads;
};

// An empty storedCount leaves "levelcount" unwritten, and the retry then counts from nothing to 1.
// Without the payout finishReports is 0, because the map for level_finish belongs to the payout.
struct RetryCase {
  const char* what;
  bool payout;
  std::optional<int> storedCount;
  int countAfter;
  int finishReports;
};
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.what; }

class RetryTest : public OffersTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, DisablesReloadsCountsOnceAndAsksForAnInterstitial) {
  const RetryCase& c = GetParam();
  // The placements flag stays true, so the interstitial is expected even in the case without the
  // payout.
  scene.payout = c.payout;
  if (c.storedCount) store.writeInt("levelcount", *c.storedCount);
  openLevel();
  // Gets past the interstitial placement's first 20 s, in which a request would show no ad.
  engine.runFor(21);
  // Kept for its address alone: after the reload it may be compared but not dereferenced.
  const UIcheck* before = &ui();
  ui().replay();
  EXPECT_FALSE(ui().lose->enabled());
  EXPECT_EQ(store.readInt("levelcount"), c.countAfter);
  EXPECT_EQ(reportsOf("level_finish"), c.finishReports);
  EXPECT_EQ(ads.count("showInterstitial"), 1);
  EXPECT_EQ(std::get<std::string>(*InterstitialManager::Instance(engine)->interstitial.get("placement")),
            "ad-replay");
  // The checks above still see the old scene. This frame loads the new one, whose lose button is
  // enabled again.
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), kLevel);
  EXPECT_NE(&ui(), before) << "the level was not reloaded";
  EXPECT_TRUE(ui().lose->enabled());
}

INSTANTIATE_TEST_SUITE_P(Retry, RetryTest,
                         ::testing::Values(RetryCase{"payout, fifth attempt", true, 4, 5, 1},
                                           RetryCase{"payout, fresh install", true, {}, 1, 1},
                                           RetryCase{"no payout on the diamonds object", false, 4, 5, 0}));

// The arrange step runs before the level opens, so it can change scene flags as well as the SDK.
// segmentsAfter is 1 for a granted wheel, 0 for an unchanged car and -1 for no slide.
struct WheelCase {
  const char* what;
  std::function<void(OffersTest&)> arrange;
  bool startFirst;  // the start button is pressed between the request and the reward
  std::int32_t segmentsAfter;
};
void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.what; }

class ExtraWheelTest : public OffersTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ExtraWheelTest, TheButtonHidesOnThePressAndOnlyAGrantedRewardAddsASegment) {
  const WheelCase& c = GetParam();
  c.arrange(*this);
  openLevel();
  ASSERT_TRUE(at("HUD/extrawheel").activeSelf());
  ui().extrawheel();
  // Checked before any reward, since the button must go even when no ad can be shown.
  EXPECT_FALSE(at("HUD/extrawheel").activeSelf());
  if (c.startFirst) ui().startgame();
  grantReward();
  EXPECT_EQ(segments(), c.segmentsAfter);
  EXPECT_EQ(reportsOf("extragem"), 0);
}

INSTANTIATE_TEST_SUITE_P(Offer, ExtraWheelTest,
                         ::testing::Values(WheelCase{"granted", [](OffersTest&) {}, false, 1},
                                           WheelCase{"granted after the start", [](OffersTest&) {}, true, 1},
                                           WheelCase{"no ad loaded",
                                                     [](OffersTest& rig) { rig.ads.rewardedReady = false; },
                                                     false, 0},
                                           WheelCase{"the ad SDK down",
                                                     [](OffersTest& rig) {
                                                       rig.ads.initialized = false;
                                                       rig.ads.initializeSucceeds = false;
                                                     },
                                                     false, 0},
                                           WheelCase{"no rewarded placement",
                                                     [](OffersTest& rig) {
                                                       // Both flags must be off, because with the payout
                                                       // left on buildPayout would add the placements after
                                                       // all.
                                                       rig.scene.payout = false;
                                                       rig.scene.placements = false;
                                                     },
                                                     false, 0},
                                           WheelCase{"no MainCar",
                                                     [](OffersTest& rig) {
                                                       rig.scene.mainCar = false;
                                                       rig.scene.car = false;
                                                     },
                                                     false, -1}));

// gemsAfter is the stored value and shown is the text on screen. They differ on a fresh install
// without an ad, where nothing is stored yet 20 is displayed. A paid reward stores 20 + 100 = 120,
// or 135 + 100 = 235.
struct GemCase {
  const char* what;
  std::optional<int> storedGems;
  bool adLoaded;
  bool placements;
  std::optional<int> gemsAfter;  // stored
  const char* shown;
};
void PrintTo(const GemCase& c, std::ostream* os) { *os << c.what; }

class HundredGemsTest : public OffersTest, public ::testing::WithParamInterface<GemCase> {};

TEST_P(HundredGemsTest, PaidOnlyByTheRewardWhileExtragemGoesOutOnEveryPress) {
  const GemCase& c = GetParam();
  scene.payout = c.placements;
  scene.placements = c.placements;
  ads.rewardedReady = c.adLoaded;
  if (c.storedGems) store.writeInt("gem", *c.storedGems);
  openLevel();
  ui().give100gem();
  // Counted before the reward arrives, so the report belongs to the press and not to the payment.
  EXPECT_EQ(reportsOf("extragem"), 1);
  grantReward();
  EXPECT_EQ(store.readInt("gem"), c.gemsAfter);
  EXPECT_EQ(ui().gem->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Offer, HundredGemsTest,
                         ::testing::Values(GemCase{"fresh install", {}, true, true, 120, "120"},
                                           GemCase{"stored balance", 135, true, true, 235, "235"},
                                           GemCase{"no ad loaded", {}, false, true, {}, "20"},
                                           GemCase{"no rewarded placement", 50, true, false, 50, "50"}));

TEST_F(OffersTest, ARewardArrivingAfterASceneLoadChangesNothing) {
  struct Case {
    const char* what;
    void (UIcheck::*offer)();
  };
  for (const Case c : {Case{"+100 gems", &UIcheck::give100gem}, Case{"extra wheel", &UIcheck::extrawheel}}) {
    SCOPED_TRACE(c.what);
    openLevel();
    (ui().*c.offer)();
    reload();
    // Taken after the reload, so that writes made by the scene load itself are not mistaken for an
    // effect of the late reward.
    const auto stored = store.values();
    grantReward();
    engine.runFrames(2);
    EXPECT_EQ(store.values(), stored);
    EXPECT_EQ(ui().gem->text, "20");
    EXPECT_EQ(segments(), 0);
    EXPECT_TRUE(at("HUD/extrawheel").activeSelf());
  }
}

TEST_F(OffersTest, TheBannerShowsAtLevelStartOnlyWhenTheSceneIsTheStoredLevel) {
  openLevel();
  EXPECT_EQ(ads.count("showBanner"), 1);
  // Forgets the first level's banner, so the counts below belong to the redirect alone.
  ads.calls.clear();
  store.writeInt("currentlevel", 4);
  open(1);  // the redirect to level 5 shows nothing itself
  EXPECT_EQ(ads.count("showBanner"), 0);
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), 4);
  EXPECT_EQ(ads.count("showBanner"), 1);
}

TEST_F(OffersTest, TheShopButtonTogglesTheShopAndTheBannerAndStartLeavesTheBannerHidden) {
  openLevel();
  ui().store();
  EXPECT_TRUE(at("HUD/shop").activeSelf());
  EXPECT_EQ(lastBannerCall(), "hideBanner");
  ui().store();
  EXPECT_FALSE(at("HUD/shop").activeSelf());
  EXPECT_EQ(lastBannerCall(), "showBanner");
  // The shop is opened again so that the start has something to close. Unlike the shop button, the
  // start must not bring the banner back.
  ui().store();
  ui().startgame();
  EXPECT_FALSE(at("HUD/shop").activeSelf());
  EXPECT_EQ(lastBannerCall(), "hideBanner");
}

}  // namespace
}  // namespace axle::test
