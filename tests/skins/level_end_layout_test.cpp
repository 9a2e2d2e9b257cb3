// The layout rules `axle levels check` runs for the end of a level: the gem payout, the reward
// popup and the skin shop. A well-formed level passes; each broken layout is named in one line.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_key.h"
#include "flow/payout_layout_rules.h"
#include "flow/payout_scene.h"
#include "skins/reward_layout_rules.h"
#include "support/broken_layouts.h"

namespace axle::test {
namespace {

// Runs both rule sets into one list, payout problems first, so a case also sees whatever its edit
// causes in the other set. The unnamed namespace keeps this function and kBroken apart from those
// of the same name in the chest layout test.
std::vector<std::string> check(const World& w) {
  std::vector<std::string> problems;
  checkPayoutLayout(w, problems);
  checkRewardAndShopLayout(w, problems);
  return problems;
}

// Puts the payout into the same world as the level scene. The default PayoutScene serves the cases
// that break something other than the number of icons.
void buildLevel(World& w, PayoutScene p = {}) {
  buildLevelScene(w);
  buildPayout(w, p);
}

TEST(LevelEndLayout, TheLevelLayoutPasses) {
  // 1 and 19 are the ends of the range the rule accepts and 3 lies inside it; the NoIcons and
  // TwentyIcons rows take the counts just outside, 0 and 20. The count is streamed into the
  // message to tell which round failed.
  for (int icons : {1, 3, 19}) {
    World w;
    buildLevel(w, {.icons = icons});
    EXPECT_EQ(check(w), std::vector<std::string>{}) << icons;
  }
}

// One broken level. `scene` is separate from `breakIt` because the number of icons is chosen while
// the world is being built, whereas `breakIt` edits the finished world. It is left empty where
// `scene` alone breaks the rule.
struct BrokenEnd {
  const char* name;
  PayoutScene scene;
  std::function<void(World&)> breakIt;
  std::string problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenEnd. It prints the row's name where the default would dump the bytes of the struct.
void PrintTo(const BrokenEnd& b, std::ostream* os) { *os << b.name; }

// The icon rule counts shown icons, not existing ones: IconsHidden builds one icon and hides it,
// and expects the same "0 shown icons" line as NoIcons, which builds none.
const BrokenEnd kBroken[] = {
    {"NoIcons", {.icons = 0}, {}, "HUD/diamonds: 0 shown icons tagged \"diamond\"; the payout flies 1 to 19"},
    {"TwentyIcons",
     {.icons = 20},
     {},
     "HUD/diamonds: 20 shown icons tagged \"diamond\"; the payout flies 1 to 19"},
    {"IconsHidden",
     {.icons = 1},
     [](World& w) { at(w, "HUD/diamonds/gem0").setActive(false); },
     "HUD/diamonds: 0 shown icons tagged \"diamond\"; the payout flies 1 to 19"},
    {"PayoutHiddenAtLoad",
     {},
     [](World& w) { at(w, "HUD/diamonds").setActive(false); },
     "HUD/diamonds: the gem payout must be shown when the scene loads (it hides itself)"},
    {"PayoutRenamed",
     {},
     [](World& w) { at(w, "HUD/diamonds").setName("payout"); },
     "HUD/payout: the gem payout must be on the object \"diamonds\""},
    {"SecondPayout",
     {},
     [](World& w) { w.createObject("diamonds").addComponent<diamonds>(); },
     "expected one gem payout (diamonds), found 2"},
    {"NoTarget",
     {},
     [](World& w) {
       // Clears the reference but leaves the component in place, so the field is reported by name
       // and the payout still counts as present.
       setObjectReference(*at(w, "HUD/diamonds").getComponent<diamonds>(), "topdiamond", nullptr);
     },
     "HUD/diamonds: diamonds field \"topdiamond\" is not set"},
    {"CollectBoundElsewhere",
     {},
     [](World& w) { at(w, "HUD/collect").getComponent<UiButton>()->operation = "nextlevel"; },
     "HUD/collect: the payout's nothanksgem must be bound to its \"gemanim\""},
    {"ThreeTimesNotSet",
     {},
     [](World& w) { setReference(*at(w, "HUD/diamonds").getComponent<diamonds>(), "gemreward", nullptr); },
     "HUD/diamonds: diamonds field \"gemreward\" is not set"},
    {"NoPopup",
     {},
     [](World& w) {
       // The popup is looked up once and held by reference, since its parent has to be asked to
       // release that same object.
       SceneObject& popup = at(w, "rewardcamera/popup");
       popup.parent()->releaseChild(engineKey(), popup);
     },
     "a level with a finish chest needs the reward popup (rewardUI) under \"rewardcamera\""},
    {"PopupNotChildZero",
     {},
     [](World& w) { at(w, "rewardcamera/popup").setParent(&at(w, "HUD")); },
     "HUD/popup: the reward popup must be child 0 of \"rewardcamera\""},
    {"TooFewShowcases",
     {},
     [](World& w) { at(w, "rewardcamera/showcases/showcase6").setParent(nullptr); },
     "rewardcamera: child 1 must hold the 7 skin showcases"},
    {"PopupHiddenAtLoad",
     {},
     [](World& w) { at(w, "rewardcamera").setActive(false); },
     "rewardcamera/popup: the reward popup must be shown when the scene loads (it hides itself)"},
    {"NoDeclineButton",
     {},
     [](World& w) {
       // The button stays but calls "rewardclaim" instead, so the popup has no button left for
       // "nothanks". The rule therefore goes by the bound operation, not by the object's name.
       at(w, "rewardcamera/popup/decline").getComponent<UiButton>()->operation = "rewardclaim";
     },
     "rewardcamera/popup: no button bound to its \"nothanks\""},
    {"ShopWithoutItsButtons",
     {},
     [](World& w) { at(w, "HUD/shop/skins/select7").setParent(nullptr); },
     "HUD/shop: child 4 must hold the 6 skin buttons"},
    {"ShopWithoutClose",
     {},
     [](World& w) { at(w, "HUD/shop/close").getComponent<UiButton>()->operation = "checkcolor"; },
     "HUD/shop: no button bound to its \"exitshop\""},
};

class BrokenLevelEndLayout : public ::testing::TestWithParam<BrokenEnd> {};

// Builds the level from the row's own `scene` first, then hands `breakIt` and the expected line to
// expectReported along with the check to run.
TEST_P(BrokenLevelEndLayout, IsNamed) {
  const BrokenEnd& b = GetParam();
  World w;
  buildLevel(w, b.scene);
  expectReported(w, b.breakIt, b.problem, check);
}

// With the "Rules" prefix a row runs as "Rules/BrokenLevelEndLayout.IsNamed/NoIcons", a name that
// can be used to filter for a single layout.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenLevelEndLayout, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenEnd>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace axle::test
