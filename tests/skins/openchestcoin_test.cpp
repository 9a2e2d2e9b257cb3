// The finish chest: which reward levels offer a skin, the offer table, the level-complete
// display with its bonus text, the meter it starts, and its two entries: winsoon, which
// repeats, and the touch, which acts once and only for the player's car.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "car/slide.h"
#include "services/placement_rig.h"
#include "support/finish_chest_scene.h"

namespace axle::test {
namespace {

constexpr int kScenes = 20;  // enough for a loaded scene above 15

// The position is the showcase index: showcase 3 is unlocked by "girl", 4 by "orangecar". Tests
// own and expect skins by this index, so the order must match the children of the showcase holder.
const char* const kUnlockKeys[kShowcaseCount] = {"yellowch",  "redcar", "purplech", "girl",
                                                 "orangecar", "pirate", "purplecar"};
// Outside the valid showcase indices 0 to 6, so it cannot be mistaken for an offer.
constexpr int kNoOffer = -1;

class FinishChestTest : public LevelTest {
 protected:
  void SetUp() override {
    // The bound is inclusive: scenes 0 to 19 have a coin burst and scene 20, the last, has none.
    for (int i = 0; i <= kScenes; ++i)
      scenes.add([withCoinBurst = i < kScenes](World& w) {
        buildChestScene(w, withCoinBurst);
        buildPlayerCar(w);
        // The tag sits on the wheel, the part that touches the chest, not on the opponent's root.
        w.createObject("opponent").addChild("wheel").setTag("enemy");
      });
  }
  static constexpr int kNoCoinBurstScene = kScenes;
  // The player's car with its slide on the root; its wheel is what touches the chest.
  static void buildPlayerCar(World& w) {
    SceneObject& car = w.createObject("MainCar");
    car.addChild("car0").addComponent<slide>().setEnabled(false);  // only its `win` flag is read here
    // Two wheels allow two touches by different parts of the same car.
    car.child(0)->addChild("rw");
    car.child(0)->addChild("lw");
  }
  // Ownership is a number in the store. The value can be chosen because any nonzero number counts
  // as owned.
  void own(std::initializer_list<int> showcases, int value = 1) {
    for (int k : showcases) store.writeInt(kUnlockKeys[k], value);
  }
  void ownAll() { own({0, 1, 2, 3, 4, 5, 6}); }
  // The stored level index and the loaded scene are separate inputs, since one offer depends on
  // both. The index is written before the scene opens, so it is there whenever the chest reads it.
  void openLevel(int stored, int scene) {
    store.writeInt("currentlevel", stored);
    open(scene);
  }

  // These accessors look the object up on each call, so they stay usable after openLevel has
  // replaced the scene; a reference kept across a load would not.
  openchestcoin& chest() { return get<openchestcoin>("chestepic"); }
  slide& car() { return get<slide>("MainCar/car0"); }
  Camera& rewardCamera() { return get<Camera>("rewardcamera"); }
  bool popupShown() { return at("rewardcamera/rewardpopup").activeSelf(); }
  // Returns every shown index and not just the first, so comparing with a one-element list also
  // proves that the other showcases are hidden.
  std::vector<int> shownShowcases() {
    std::vector<int> shown;
    for (int k = 0; k < kShowcaseCount; ++k)
      if (at("rewardcamera/showcases").child(static_cast<std::size_t>(k))->activeSelf()) shown.push_back(k);
    return shown;
  }
  std::vector<bool> panelChildren() {
    std::vector<bool> shown;
    for (std::size_t k = 0; k < 5; ++k) shown.push_back(at("levelcanvas/levelcomp").child(k)->activeSelf());
    return shown;
  }
  // Shown and hidden both require all five children to agree. A panel with only its last child
  // shown is neither, so the two are not opposites.
  bool panelShown() { return panelChildren() == std::vector<bool>(5, true); }
  bool panelHidden() { return panelChildren() == std::vector<bool>(5, false); }
  // Hides the children and leaves the panel active, so that a later decision has something visible
  // to change.
  void hidePanel() {
    for (std::size_t k = 0; k < 5; ++k) at("levelcanvas/levelcomp").child(k)->setActive(false);
  }
  std::string bonusText() { return get<UiText>("levelcanvas/levelcomp/bonus/bonustext").text; }
  ParticleEffect& coinBurst() { return get<ParticleEffect>("chestepic/coinburst"); }
  std::string meterText() { return get<UiText>("progression/percent").text; }

  // Fills in the other object, its id and its tag. The tag is copied from the object touched, so a
  // touch by the opponent's wheel carries "enemy".
  Contact touchBy(std::string_view path, std::uint32_t id) {
    Contact c;
    c.otherObject = &at(path);
    c.otherId = id;
    c.otherTag = c.otherObject->tag();
    return c;
  }
};

TEST_F(FinishChestTest, CreationFindsThePanelTheRewardCameraAndTheMeter) {
  open();
  EXPECT_EQ(chest().levelcomp, &at("levelcanvas/levelcomp"));
  EXPECT_EQ(chest().rewardcam, &at("rewardcamera"));
  EXPECT_EQ(chest().progression, &at("progression"));
}

TEST(RewardLevels, OnlyIndicesTwoFourSixEightNineTwelveAndFifteenAndNothingOutsideZeroToFifteen) {
  const std::vector<int> rewarded{2, 4, 6, 8, 9, 12, 15};
  for (int level = 0; level <= 15; ++level) {
    SCOPED_TRACE(level);
    // The expectation is looked up in a plain list rather than computed with a mask, so the test
    // does not repeat the method it checks.
    const bool expected = std::find(rewarded.begin(), rewarded.end(), level) != rewarded.end();
    EXPECT_EQ(openchestcoin::isRewardLevel(level), expected);
  }
  // Beyond the mask's sixteen bits a shift would be undefined or wrap around to a reward level.
  for (int level : {16, 18, 31, 32, 34, 49, 50, -1, -14, INT_MIN, INT_MAX}) {
    // For example, 18 taken modulo 16 and 34 taken modulo 32 both give 2, a reward level, so a
    // missing range check would show here.
    SCOPED_TRACE(level);
    EXPECT_FALSE(openchestcoin::isRewardLevel(level));
  }
}

// `stored` is the level index in the store, `scene` the one loaded, and `owned` lists showcase
// indices written as unlocked before the level opens.
struct OfferCase {
  const char* name;
  int stored;
  int scene;
  std::vector<int> owned;
  int offer;  // showcase index, or kNoOffer for the level-complete display
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

// Joins the chest fixture with the parameter interface, so table cases use the same helpers as the
// single tests.
class OfferTable : public FinishChestTest, public ::testing::WithParamInterface<OfferCase> {};

// Each reward level has its own candidates, tried in order. Index 8 tries 3, then goes to 5
// although 4 is locked. Index 4 ignores a locked 0, and with 1 owned offers 2. Index 9 offers 4
// without looking at its unlock. Index 15 offers 6, but not once the scene is above 15: scene 15
// gives the offer, scene 16 the panel.
const OfferCase kOffers[] = {
    {"Index2NothingOwnedOffersYellowch", 2, 2, {}, 0},
    {"Index2YellowchOwnedOffersRedcar", 2, 2, {0}, 1},
    {"Index4YellowchLockedRedcarOwnedOffersPurplech", 4, 4, {1}, 2},
    {"Index6OffersFromPurplechOn", 6, 6, {}, 2},
    {"Index8OffersGirl", 8, 8, {0, 1, 2}, 3},
    {"Index8GirlOwnedSkipsOrangeForPirate", 8, 8, {3}, 5},
    {"Index9OffersOrangecarEvenWhenOwned", 9, 9, {4}, 4},
    {"Index9OrangecarOwnedAndOnlyPurplecarLocked", 9, 9, {0, 1, 2, 3, 4, 5}, 4},
    {"Index12PirateLocked", 12, 12, {}, 5},
    {"Index12PirateOwnedOffersPurplecar", 12, 12, {5}, 6},
    {"Index12PirateAndPurplecarOwnedOrangeLockedShowsThePanel", 12, 12, {5, 6}, kNoOffer},
    {"Index15PurplecarLockedOnSceneFifteen", 15, 15, {}, 6},
    {"Index15PurplecarLockedOnASceneAboveFifteen", 15, 16, {}, kNoOffer},
    {"Index15PurplecarOwned", 15, 15, {6}, kNoOffer},
    {"AnyNonzeroUnlockValueCountsAsOwned", 2, 2, {}, 1},  // yellowch stored as 7, below
    {"Index3IsNoRewardLevel", 3, 3, {}, kNoOffer},
    {"Index16IsNoRewardLevel", 16, 16, {}, kNoOffer},
    {"NegativeIndexIsNoRewardLevel", -1, 0, {}, kNoOffer},
};

TEST_P(OfferTable, WinsoonShowsTheOfferOrThePanel) {
  const OfferCase& c = GetParam();
  for (int k : c.owned) own({k});
  // `owned` always writes 1, so this case is recognised by its name. Renaming the entry without
  // this line would leave yellowch locked, and the offer would be 0 instead of 1.
  if (std::string(c.name) == "AnyNonzeroUnlockValueCountsAsOwned") own({0}, 7);
  openLevel(c.stored, c.scene);
  // A count other than zero, so that "+5" cannot come from a default.
  chest().gem = 5;
  chest().winsoon();
  if (c.offer == kNoOffer) {
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(bonusText(), "+5");
    EXPECT_FALSE(rewardCamera().enabled());
    EXPECT_FALSE(popupShown());
    EXPECT_TRUE(shownShowcases().empty());
    EXPECT_TRUE(coinBurst().isPlaying());
  } else {
    // An offer replaces the panel: the reward camera, the popup and exactly one showcase appear,
    // and the coin burst stays still.
    EXPECT_TRUE(panelHidden());
    EXPECT_TRUE(rewardCamera().enabled());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(shownShowcases(), std::vector<int>{c.offer});
    EXPECT_FALSE(coinBurst().isPlaying());
  }
  // The canvas stays active in both outcomes; hiding the panel works on its children.
  EXPECT_TRUE(at("levelcanvas").activeSelf());
  // Either way the meter starts its animation and the chest stores nothing.
  EXPECT_EQ(meterText(), "1%");
  // The percentage on screen has moved, but nothing is stored under "progression" at this point.
  EXPECT_EQ(store.readFloat("progression"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(, OfferTable, ::testing::ValuesIn(kOffers),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(FinishChestTest, WithEverySkinOwnedEveryLevelShowsThePanelAndLeavesTheRewardCameraAlone) {
  ownAll();
  // 2, 9 and 15 are reward levels and 3 is not. Index 9 would offer orangecar even when it is
  // owned, so this also shows that owning everything is tested before the level.
  for (int level : {2, 3, 9, 15}) {
    SCOPED_TRACE(level);
    openLevel(level, level);
    rewardCamera().setEnabled(true);  // untouched by this branch, whatever its state
    chest().gem = 12;
    chest().winsoon();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(bonusText(), "+12");
    EXPECT_TRUE(rewardCamera().enabled());
    EXPECT_TRUE(shownShowcases().empty());
    EXPECT_TRUE(coinBurst().isPlaying());
  }
}

TEST_F(FinishChestTest, NoGemsReadPlusZero) {
  // Level 3 offers no skin, so the panel with its bonus text appears; the gem count is left as
  // created.
  openLevel(3, 3);
  chest().winsoon();
  EXPECT_EQ(bonusText(), "+0");
}

TEST_F(FinishChestTest, WinsoonRepeatsEachCallWithTheCountAtThatMoment) {
  openLevel(3, 3);
  chest().gem = 4;
  chest().winsoon();
  // Without hiding it first, the panel left over from the first call would satisfy the check
  // below.
  hidePanel();
  chest().gem = 9;
  chest().winsoon();
  EXPECT_TRUE(panelShown());
  // The text is replaced, not added to: 4 and then 9 reads "+9", not "+13".
  EXPECT_EQ(bonusText(), "+9");
}

// The meter animates once per scene, however often the chest decides.
TEST_F(FinishChestTest, TheMeterRisesByATenthOnceAfterRepeatedDecisions) {
  openLevel(3, 3);
  chest().winsoon();
  engine.runFor(0.5f);
  // Called half a second after the first decision. If it added a second tenth, the meter would end
  // at 20%.
  chest().winsoon();
  engine.runFor(1.0f);
  EXPECT_EQ(meterText(), "10%");
}

TEST_F(FinishChestTest, AnUnassignedCoinBurstIsSkippedInEveryBranch) {
  struct Case {
    int stored;
    bool allOwned;
  };
  // Three ways to reach the panel: a level without rewards, a reward level whose candidates 5 and
  // 6 are both owned, and every skin owned.
  for (const Case& c : {Case{3, false}, Case{12, false}, Case{3, true}}) {
    SCOPED_TRACE(c.stored);
    // The store outlives the scenes, so unlocks from the case before must be cleared before new
    // ones are written.
    store.replaceAll({});
    if (c.allOwned) ownAll();
    if (c.stored == 12) own({5, 6});  // a reward level with nothing to offer
    openLevel(c.stored, kNoCoinBurstScene);
    chest().winsoon();
    EXPECT_TRUE(panelShown());
    hidePanel();
    // Calling winsoon does not use up the touch: this is still the first contact, and it shows the
    // panel again and stops the car.
    chest().collisionEnter(touchBy("MainCar/car0/rw", 1));
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(car().win);
  }
}

TEST_F(FinishChestTest, TheFirstTouchByTheCarDecidesAndStopsItASecondTouchDoesNothing) {
  openLevel(3, 3);
  chest().gem = 3;
  chest().collisionEnter(touchBy("MainCar/car0/rw", 1));
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(bonusText(), "+3");
  EXPECT_TRUE(car().win);
  EXPECT_EQ(meterText(), "1%");

  // Everything the first touch changed is put back and the gem count altered, so that any effect
  // of a second touch would show.
  hidePanel();
  car().win = false;
  chest().gem = 8;
  // Another wheel with another id, so the touch is refused because the chest has been opened, not
  // because the contact is a repeat.
  chest().collisionEnter(touchBy("MainCar/car0/lw", 2));
  EXPECT_TRUE(panelHidden());
  EXPECT_FALSE(car().win);
}

TEST_F(FinishChestTest, TheOpponentTouchingFirstIsIgnoredAndThePlayerStillOpensTheChestOnce) {
  openLevel(2, 2);  // a reward level: the offer shows the single decision
  // An ignored touch must not count as the one that opens the chest, or the player arriving second
  // would get nothing.
  chest().collisionEnter(touchBy("opponent/wheel", 1));
  EXPECT_FALSE(popupShown());
  EXPECT_FALSE(rewardCamera().enabled());
  EXPECT_EQ(meterText(), "0%");  // not started

  chest().collisionEnter(touchBy("MainCar/car0/rw", 2));
  EXPECT_TRUE(car().win);
  EXPECT_EQ(shownShowcases(), std::vector<int>{0});
  EXPECT_EQ(meterText(), "1%");

  // The popup is closed by hand so that a second decision by the other wheel would reopen it.
  at("rewardcamera/rewardpopup").setActive(false);
  chest().collisionEnter(touchBy("MainCar/car0/lw", 3));
  EXPECT_FALSE(popupShown());
}

TEST_F(FinishChestTest, NothanksShowsTheCollectButtonOnly) {
  openLevel(3, 3);
  // Buttons reach the chest through operations it names in `describe`. The visitor keeps the one
  // called "nothanks", so the test runs what a button would run.
  struct Finder : NullFieldVisitor {
    void operation(std::string_view name, std::function<void()> op) override {
      if (name == "nothanks") found = std::move(op);
    }
    std::function<void()> found;
  } finder;
  chest().describe(finder);
  // An empty function means the name was not offered; stopping here avoids calling it.
  ASSERT_TRUE(finder.found);
  finder.found();
  // The collect button is child 4, the last of the five; the other four must be off.
  EXPECT_EQ(panelChildren(), (std::vector<bool>{false, false, false, false, true}));
}

// Each decision hides the banner; the branches that show the panel hide it twice over.
class FinishChestBannerTest : public FinishChestTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it registers scenes 0 to 20. The scenes with a banner
    // follow from 21 on, and the test's scene numbers rely on that order.
    FinishChestTest::SetUp();
    engine.setAds(&ads);
    engine.setAdConfig(PlacementRig::config());
    for (int k = 0; k < kScenes; ++k)
      scenes.add([](World& w) {
        buildChestScene(w);
        buildPlayerCar(w);
        w.createObject("banner").addComponent<BannerManager>();
      });
  }
  int hides() { return ads.count("hideBanner"); }
  FakeAdNetwork ads{engine};
};

TEST_F(FinishChestBannerTest, EveryBranchOfBothEntriesHidesTheBanner) {
  struct Case {
    const char* name;
    int stored;
    bool allOwned;
    int hides;
  };
  // Level 2 with every skin owned and level 3 show the panel, two hides each; level 2 with nothing
  // owned makes an offer and hides the banner once.
  const Case cases[] = {{"AllOwned", 2, true, 2}, {"Offer", 2, false, 1}, {"NoOffer", 3, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.replaceAll({});
    if (c.allOwned) ownAll();
    // The first banner scene is 21, so stored level 2 opens scene 23 and level 3 opens scene 24.
    openLevel(c.stored, kScenes + 1 + c.stored);
    ASSERT_NE(BannerManager::Instance(engine), nullptr);
    // Loading a scene may already have hidden the banner, so the difference is compared, not the
    // total.
    int before = hides();
    chest().winsoon();
    EXPECT_EQ(hides() - before, c.hides);
    // Counted afresh, so the touch must hide the banner as often as winsoon did, on top of the
    // hides already made.
    before = hides();
    chest().collisionEnter(touchBy("MainCar/car0/rw", 1));
    EXPECT_EQ(hides() - before, c.hides);
  }
}

}  // namespace
}  // namespace axle::test
