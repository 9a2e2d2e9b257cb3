// The skin shop: button colours from the stored unlock values, the 250-gem purchase of a
// random locked shop skin, and closing the panel.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "flow/level_scene.h"
#include "skins/shopselection.h"

namespace axle::test {
namespace {

constexpr std::array<const char*, 6> kShopKeys{"yellowch", "redcar", "purplech",
                                               "girl",     "pirate", "purplecar"};
constexpr std::array<const char*, 6> kButtons{"select1", "select2", "select3",
                                              "select4", "select6", "select7"};

class ShopTest : public LevelTest {
 protected:
  void SetUp() override {
    addLevels(1, [](World& w) {
      SceneObject& shop = *w.findPath("HUD/shop");
      setReference(shop.addComponent<shopselection>(), "gem", w.findPath("HUD/gem")->getComponent<UiText>());
    });
  }
  // Opens the level, stores `unlocks` (shop order; a negative value stores nothing) and opens
  // the shop, whose creation paints the buttons.
  void openShop(std::array<int, 6> unlocks, int gems) {
    store.replaceAll({});
    for (std::size_t k = 0; k < unlocks.size(); ++k)
      if (unlocks[k] >= 0) store.writeInt(kShopKeys[k], unlocks[k]);
    store.writeInt("gem", gems);
    open();
    analytics.clear();
    at("HUD/shop").setActive(true);
    engine.runFrame();
  }
  shopselection& shop() { return get<shopselection>("HUD/shop"); }
  SceneObject& skinButton(std::size_t k) { return at(std::string("HUD/shop/skins/") + kButtons[k]); }
  Color colourOf(std::size_t k) { return skinButton(k).getComponent<UiImage>()->color; }
  bool pressable(std::size_t k) { return skinButton(k).getComponent<UiButton>()->enabled(); }
  // The shop skins whose stored value is 1.
  std::set<std::size_t> owned() {
    std::set<std::size_t> out;
    for (std::size_t k = 0; k < kShopKeys.size(); ++k)
      if (store.readInt(kShopKeys[k]) == 1) out.insert(k);
    return out;
  }
};

TEST_F(ShopTest, CreationPaintsButNeverEnablesAndCheckcolorEnablesButNeverDisables) {
  // Stored value per shop index; nothing stored reads as locked.
  const std::array<int, 6> stored{1, 0, 2, -1, 1, 0};
  store.writeInt("gem", 0);
  open();
  // The scene's button states before the shop first runs: one owned skin's button disabled.
  skinButton(0).getComponent<UiButton>()->setEnabled(false);
  for (std::size_t k = 0; k < stored.size(); ++k)
    if (stored[k] >= 0) store.writeInt(kShopKeys[k], stored[k]);
  at("HUD/shop").setActive(true);
  engine.runFrame();

  const std::array<Color, 6> painted{kWhite, kGrey, kUnpainted, kGrey, kWhite, kGrey};
  const std::array<bool, 6> enabled{false, false, true, false, true, false};
  for (std::size_t k = 0; k < stored.size(); ++k) {
    SCOPED_TRACE(kShopKeys[k]);
    EXPECT_EQ(colourOf(k), painted[k]);
    EXPECT_EQ(pressable(k), enabled[k]);
  }

  // Later values: owned skins turn white and pressable, locked ones grey and keep their state.
  skinButton(5).getComponent<UiButton>()->setEnabled(true);
  store.writeInt("yellowch", 1);
  store.writeInt("redcar", 1);
  store.writeInt("pirate", 0);
  shop().checkcolor();
  const std::array<Color, 6> recoloured{kWhite, kWhite, kUnpainted, kGrey, kGrey, kGrey};
  const std::array<bool, 6> nowEnabled{true, true, true, false, true, true};
  for (std::size_t k = 0; k < stored.size(); ++k) {
    SCOPED_TRACE(kShopKeys[k]);
    EXPECT_EQ(colourOf(k), recoloured[k]);
    EXPECT_EQ(pressable(k), nowEnabled[k]);
  }
}

TEST_F(ShopTest, APurchaseNeedsTwoHundredFiftyGems) {
  struct Case {
    int gems;
    bool bought;
  };
  for (const Case c : {Case{250, true}, Case{249, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.gems);
    openShop({-1, -1, -1, -1, -1, -1}, c.gems);
    shop().randombutton();
    EXPECT_EQ(owned().size(), c.bought ? 1u : 0u);
    EXPECT_EQ(store.readInt("gem"), c.bought ? c.gems - 250 : c.gems);
    EXPECT_EQ(analytics.events().size(), c.bought ? 1u : 0u);
  }
}

TEST_F(ShopTest, WithOneShopSkinLeftThePurchaseEndsOnItWhicheverItIs) {
  for (std::size_t left = 0; left < kShopKeys.size(); ++left) {
    SCOPED_TRACE(kShopKeys[left]);
    std::array<int, 6> unlocks{1, 1, 1, 1, 1, 1};
    unlocks[left] = 0;
    openShop(unlocks, 250);
    store.writeInt("selection", 3);
    const Color before = colourOf(left);
    ASSERT_EQ(before, kGrey);
    shop().randombutton();

    EXPECT_EQ(owned().size(), 6u);
    EXPECT_EQ(store.readInt("gem"), 0);
    EXPECT_EQ(ui().gem->text, "0");
    EXPECT_EQ(colourOf(left), kWhite);
    EXPECT_TRUE(pressable(left));
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].event, "skin_unlock");
    EXPECT_EQ(analytics.events()[0].params.entries(),
              (std::vector<EventParams::Entry>{{"placement", "new_skin"}}));
    EXPECT_EQ(store.readInt("selection"), 3);  // bought, not worn
    EXPECT_EQ(shownVariants(), std::vector<int>{0});
    EXPECT_EQ(store.readInt("orangecar"), std::nullopt);
  }
}

TEST_F(ShopTest, AStoredTwoCanStillBeBoughtAndIsSetToOne) {
  openShop({1, 1, 2, 1, 1, 1}, 300);
  EXPECT_EQ(colourOf(2), kUnpainted);
  shop().randombutton();
  EXPECT_EQ(store.readInt("purplech"), 1);
  EXPECT_EQ(store.readInt("gem"), 50);
}

TEST_F(ShopTest, TheShopSellsEachOfItsSixSkinsOnceAndNeverOrangecar) {
  std::set<std::size_t> firstBought;
  for (int round = 0; round < 40; ++round) {
    openShop({-1, -1, -1, -1, -1, -1}, 7 * 250);
    for (int purchase = 0; purchase < 7; ++purchase) {
      const std::set<std::size_t> before = owned();
      shop().randombutton();
      if (purchase == 0 && owned().size() == 1) firstBought.insert(*owned().begin());
      EXPECT_EQ(owned().size(), std::min<std::size_t>(before.size() + 1, 6));
    }
    EXPECT_EQ(store.readInt("gem"), 250);  // the seventh purchase found nothing to sell
    EXPECT_EQ(store.readInt("orangecar"), std::nullopt);
    EXPECT_EQ(analytics.events().size(), 6u);
  }
  // The engine's seeded draw reaches every shop index, the last one included.
  EXPECT_EQ(firstBought, (std::set<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ShopTest, ExitshopHidesThePanelOnly) {
  openShop({-1, -1, -1, -1, -1, -1}, 20);
  shop().exitshop();
  EXPECT_FALSE(at("HUD/shop").activeSelf());
  EXPECT_TRUE(at("HUD").activeSelf());
}

}  // namespace
}  // namespace axle::test
