// The skin reward popup: claim for a rewarded ad (unlock and equip the shown skin, next level
// at once) or decline (next level 0.1 s later with an interstitial request); either end banks
// the chest's gems, advances the level and reports it once.
#include <gtest/gtest.h>

#include "flow/payout_scene.h"

namespace axle::test {
namespace {

// Shared steps for ending a reward level. Each test opens an offer, ends it through nothanks or
// through rewardclaim and grantReward, runs frames for any load, then reads progress from the
// saved values and reports from analytics.
class RewardPopupTest : public PayoutTest {
 protected:
  // Opens `level` with the popup and showcase `k` shown, as the chest does on a reward level.
  void openOffer(int level, std::initializer_list<int> showcases) {
    openLevel(level);
    at("rewardcamera/popup").setActive(true);
    for (int k : showcases) at("rewardcamera/showcases/showcase" + std::to_string(k)).setActive(true);
  }
  // Claiming takes two steps, the request and the delivery of the reward. Tests that need
  // something to happen between them call the two themselves.
  void claimWithAd() {
    popup().rewardclaim();
    grantReward();
  }
  std::size_t finishReports() const { return reportsOf("level_finish").size(); }
};

TEST_F(RewardPopupTest, ThePopupHidesItselfAtCreation) {
  openLevel(2);
  EXPECT_FALSE(at("rewardcamera/popup").activeSelf());
}

TEST_F(RewardPopupTest, DeclineBanksTheChestGemsAndLoadsTheNextLevelATenthOfASecondLater) {
  scene.chestGems = 15;
  saved.writeInt("gem", 100);
  openOffer(4, {1});
  passInterstitialGate();
  // Drops the events recorded while the level opened, so the counts below belong to the popup's
  // end alone.
  analytics.clear();
  popup().nothanks();
  EXPECT_EQ(storedInt("gem"), 115);
  EXPECT_EQ(storedInt("currentlevel"), 5);
  EXPECT_EQ(storedInt("levelcount"), 1);
  ASSERT_EQ(finishReports(), 1u);
  EXPECT_NE(std::get_if<float>(reportsOf("level_finish")[0]->params.get("time")), nullptr);
  EXPECT_EQ(saved.readInt("redcar"), std::nullopt);  // declined: nothing unlocked

  // Progress is already stored as level 5 while scene 4 is still active: saving happens at once,
  // and only the load and the ad wait for the delay.
  engine.runFrames(5);  // 0.083 s
  EXPECT_EQ(engine.activeSceneIndex(), 4);
  EXPECT_EQ(ads.count("showInterstitial"), 0);
  engine.runFrames(2);  // the call at 0.1 s, the load in the frame after
  EXPECT_EQ(engine.activeSceneIndex(), 5);
  EXPECT_EQ(ads.count("showInterstitial"), 1);
  EXPECT_EQ(placementOf(InterstitialManager::Instance(engine)->interstitial), "ad-nextlevel");
}

TEST_F(RewardPopupTest, ClaimAtLevelThreeUnlocksAndSelectsSkinOneAndLoadsAtOnce) {
  openOffer(2, {0});
  passInterstitialGate();
  analytics.clear();
  claimWithAd();
  EXPECT_EQ(storedInt("yellowch"), 1);
  EXPECT_EQ(storedInt("selection"), 1);
  EXPECT_EQ(storedInt("gem"), 27);
  EXPECT_EQ(storedInt("currentlevel"), 3);
  EXPECT_EQ(finishReports(), 1u);
  // One frame is enough after a claim, against the seven that a decline needs.
  engine.runFrame();
  EXPECT_EQ(engine.activeSceneIndex(), 3);
  EXPECT_EQ(shownVariants(), std::vector<int>{1});
  // A whole second is far beyond the decline's 0.1 s, so a delayed request would have shown up by
  // now.
  engine.runFor(1);
  EXPECT_EQ(ads.count("showInterstitial"), 0);  // the claim asks for none
}

TEST_F(RewardPopupTest, ClaimStoresEveryShownShowcaseAndSelectsTheLast) {
  struct Case {
    std::initializer_list<int> shown;
    std::vector<const char*> unlocked;
    std::optional<int> selection;
  };
  // Showcase k selects skin k + 1, and with several shown the last one wins: {1, 3} stores redcar
  // and girl and selects 4. With none shown, no selection is stored.
  const Case cases[] = {
      {{4}, {"orangecar"}, 5},  // offered again although owned
      {{5}, {"pirate"}, 6},    {{6}, {"purplecar"}, 7}, {{1, 3}, {"redcar", "girl"}, 4},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked.empty() ? "none shown" : c.unlocked.back());
    // The cases share one store, so without this the unlocks of the previous case would be counted
    // again.
    saved.replaceAll({});
    if (c.shown.size() == 1 && *c.shown.begin() == 4) saved.writeInt("orangecar", 1);
    openOffer(9, c.shown);
    claimWithAd();
    for (const char* key : c.unlocked) EXPECT_EQ(storedInt(key), 1) << key;
    // Counting all seven keys catches an unlock stored beside the expected ones, which the loop
    // above would miss.
    int unlocks = 0;
    for (const char* key : {"yellowch", "redcar", "purplech", "girl", "orangecar", "pirate", "purplecar"})
      unlocks += saved.readInt(key).has_value();
    EXPECT_EQ(unlocks, static_cast<int>(c.unlocked.size()));
    EXPECT_EQ(saved.readInt("selection"), c.selection);
    EXPECT_EQ(storedInt("currentlevel"), 10);  // the level moves on in every case
  }
}

TEST_F(RewardPopupTest, ClaimWithoutAnAdReportsDisablesAndLeavesDeclineWorking) {
  ads.rewardedReady = false;
  openOffer(2, {0});
  popup().rewardclaim();
  // No ad was ready at the claim, so this grant must not unlock anything. The report and the
  // placement are still made.
  grantReward();
  EXPECT_EQ(reportsOf("skin_unlock").size(), 1u);
  EXPECT_EQ(placementOf(reportsOf("skin_unlock")[0]->params), "new_skin");
  EXPECT_EQ(placementOf(RewardManager::Instance(engine)->reward1), "skinpopup");
  EXPECT_FALSE(buttonAt("rewardcamera/popup/claim").enabled());
  EXPECT_EQ(saved.readInt("yellowch"), std::nullopt);
  EXPECT_EQ(saved.readInt("currentlevel"), 2);

  popup().nothanks();
  engine.runFrames(8);
  EXPECT_EQ(engine.activeSceneIndex(), 3);
  EXPECT_EQ(finishReports(), 1u);
}

TEST_F(RewardPopupTest, TheSecondEndNeitherBanksNorReportsNorLoads) {
  struct Case {
    const char* name;
    bool declineFirst;
    bool unlocksSkin;
  };
  // In the second case the reward is still pending when the decline ends the level.
  for (const Case c : {Case{"decline twice", true, false}, Case{"decline then the reward", true, true}}) {
    SCOPED_TRACE(c.name);
    saved.replaceAll({});
    analytics.clear();
    scene.chestGems = 15;
    saved.writeInt("gem", 100);
    openOffer(6, {2});
    if (c.unlocksSkin) popup().rewardclaim();
    popup().nothanks();
    // Two frames are about 0.033 s, inside the 0.1 s delay, so the second end arrives while the
    // popup's scene is still active.
    engine.runFrames(2);
    if (c.unlocksSkin) {
      grantReward();
    } else {
      popup().nothanks();
    }
    engine.runFrames(8);
    // 100 + 15 banked once; a second banking would give 130.
    EXPECT_EQ(storedInt("gem"), 115);
    // The list of writes is compared because a second write of 7 would not show in the stored
    // value.
    EXPECT_EQ(saved.writesOf("currentlevel"), std::vector<int>{7});
    EXPECT_EQ(storedInt("levelcount"), 1);
    EXPECT_EQ(finishReports(), 1u);
    EXPECT_EQ(engine.activeSceneIndex(), 7);
    // A reward that arrives after the decline still unlocks its skin, though it no longer moves
    // the level.
    EXPECT_EQ(saved.readInt("purplech"), c.unlocksSkin ? std::optional<int>{1} : std::nullopt);
  }
}

// Reward levels are early ones: the popup moves on by one without the payout's wrap.
TEST_F(RewardPopupTest, DeclineMovesOnByOneWithoutWrapping) {
  openOffer(49, {6});
  popup().nothanks();
  EXPECT_EQ(saved.writesOf("currentlevel"), std::vector<int>{50});
}

TEST_F(RewardPopupTest, ARewardAfterTheNextSceneLoadedChangesNothing) {
  openOffer(2, {0});
  popup().rewardclaim();
  popup().nothanks();
  engine.runFrames(8);
  ASSERT_EQ(engine.activeSceneIndex(), 3);
  // The snapshot holds every stored value, so an unlock, gems or a level change from the late
  // reward would all show.
  const auto before = saved.values();
  const std::size_t finished = finishReports();
  grantReward();
  engine.runFrames(3);
  EXPECT_EQ(saved.values(), before);
  EXPECT_EQ(finishReports(), finished);
}

TEST_F(RewardPopupTest, WithoutChestOrPayoutTheLevelStillEnds) {
  struct Case {
    const char* name;
    bool chest;
    bool payout;
    int gems;
    std::size_t reports;
  };
  // Without a chest there is nothing to bank and 100 stays. Without the payout the chest's 7 gems
  // still arrive (107), but no finish is reported. The level count and the load depend on neither.
  for (const Case c : {Case{"no chest", false, true, 100, 1}, Case{"no payout", true, false, 107, 0}}) {
    SCOPED_TRACE(c.name);
    saved.replaceAll({});
    analytics.clear();
    scene.chest = c.chest;
    scene.payout = c.payout;
    saved.writeInt("gem", 100);
    openOffer(8, {3});
    popup().nothanks();
    engine.runFrames(8);
    EXPECT_EQ(storedInt("gem"), c.gems);
    EXPECT_EQ(finishReports(), c.reports);
    EXPECT_EQ(storedInt("levelcount"), 1);
    EXPECT_EQ(engine.activeSceneIndex(), 9);
  }
}

// The shop's close button leaves the banner as it is: only the HUD's own shop toggle shows it.
using ShopBannerTest = PayoutTest;

TEST_F(ShopBannerTest, ClosingTheShopLeavesTheBannerHidden) {
  openLevel(3);
  // Makes a hide the latest banner call, so a show caused by closing the shop would take its place
  // at the end of the list.
  BannerManager::HideBannerAd(engine);
  at("HUD/shop").setActive(true);
  engine.runFrame();
  get<shopselection>("HUD/shop").exitshop();
  engine.runFrames(2);
  EXPECT_FALSE(at("HUD/shop").activeSelf());
  ASSERT_FALSE(ads.calls.empty());
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(ads.calls.back().rfind("hideBanner", 0), 0u) << ads.calls.back();
}

}  // namespace
}  // namespace axle::test
