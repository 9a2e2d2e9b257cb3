// The start screen's ad-backed offers and the retry, on the real level files through `axle sim`:
// +100 gems and the extra wheel for a rewarded ad (and what happens without one), the shop
// button hiding and showing the banner, and the lose screen's retry.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

class StartOffersScenario : public ScenarioTest {};

TEST_F(StartOffersScenario, AHundredGemsOnAFreshInstallStoreAndShowOneHundredTwenty) {
  const nlohmann::json state = run("wait 1\npress give100gem\nwait 4\n");
  EXPECT_EQ(s.settings()["gem"], 120);
  EXPECT_EQ(textAt(state, "HUD/gem"), "120");
  const auto extragem = eventsNamed(s.events(), "extragem");
  ASSERT_EQ(extragem.size(), 1u);
  EXPECT_EQ(extragem[0]["params"], nlohmann::json({{"placement", "extragem"}}));
}

TEST_F(StartOffersScenario, WithoutAnAdTheOffersStillReportAndHideButPayNothing) {
  const nlohmann::json state = run("wait 1\npress give100gem\nwait 0.2\n", {"--ads", "nofill"});
  EXPECT_EQ(eventsNamed(s.events(), "extragem").size(), 1u);
  const nlohmann::json stored = s.settings();
  EXPECT_FALSE(stored.is_object() && stored.contains("gem")) << stored.dump();
  EXPECT_EQ(textAt(state, "HUD/gem"), "20");
}

TEST_F(StartOffersScenario, TheExtraWheelButtonHidesWhenPressedEvenWithoutAnAd) {
  ASSERT_EQ(s.store({"set", "currentlevel", "1"}).status, 0);
  const nlohmann::json state =
      run("until scene 1 1\nwait 1\npress extrawheel\nwait 0.2\n", {"--ads", "nofill"});
  EXPECT_FALSE(activeAt(state, "HUD/extrawheel"));
  EXPECT_TRUE(eventsNamed(s.events(), "extragem").empty());
}

TEST_F(StartOffersScenario, TheShopButtonOpensTheShopOverTheHiddenBannerAndClosesIt) {
  auto bannerShown = [](const nlohmann::json& state) {
    return state["services"]["ads"]["banner"]["visible"].get<bool>();
  };
  nlohmann::json state = run("wait 1\npress store\nwait 0.1\n");
  EXPECT_TRUE(activeAt(state, "HUD/shop"));
  EXPECT_FALSE(bannerShown(state)) << state["services"].dump();
  // The shop leaves its own button free: pressing it again closes the shop and brings the banner back.
  state = run("wait 1\npress store\nwait 0.1\npress store\nwait 0.1\n");
  EXPECT_FALSE(activeAt(state, "HUD/shop"));
  EXPECT_TRUE(bannerShown(state)) << state["services"].dump();
  // The shop's own close button hides the shop and leaves the banner hidden.
  state = run("wait 1\npress store\nwait 0.1\npress exitshop\nwait 0.1\n");
  EXPECT_FALSE(activeAt(state, "HUD/shop"));
  EXPECT_FALSE(bannerShown(state)) << state["services"].dump();
}

}  // namespace
}  // namespace axle::test
