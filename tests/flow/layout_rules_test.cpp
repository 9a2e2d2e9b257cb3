// The layout rules `axle levels check` runs: a well-formed level passes, and each broken
// layout the level-start components could not work with is named in one line.
#include <gtest/gtest.h>

#include <functional>

#include "flow/level_layout_rules.h"
#include "flow/level_scene.h"
#include "skins/skin_layout_rules.h"
#include "support/broken_layouts.h"
#include "world/camera_layout_rules.h"

namespace axle::test {
namespace {

// Runs the level controller, chase camera and skin layout checkers over one world and gathers
// their problem lines in a single list, in that order. The intact scene must give an empty list.
// The table then holds one small change per row with the line it must produce, and the
// parameterised test applies a row to a newly built scene, so no change leaks into the next test.
std::vector<std::string> check(const World& w) {
  std::vector<std::string> problems;
  checkLevelControllerLayout(w, problems);
  checkChaseCameraLayout(w, problems);
  checkSkinLayout(w, problems);
  return problems;
}

// Dereferences the component lookup directly, as buttonAt does, so the path must still exist and
// carry that component when a table row calls it.
UIcheck& controller(World& w) { return *at(w, "HUD").getComponent<UIcheck>(); }
UiButton& buttonAt(World& w, std::string_view path) { return *at(w, path).getComponent<UiButton>(); }

// The baseline for the table: a row proves something only if the unchanged scene reports nothing.
// Comparing with an empty vector, not just testing for emptiness, makes a failure print the
// unexpected lines.
TEST(LayoutRules, TheLevelLayoutPasses) {
  World w;
  buildLevelScene(w);
  EXPECT_EQ(check(w), std::vector<std::string>{});
}

// Several rows rely on child positions. Detaching the shop's title moves "skins" from child 4 to
// child 3, so its buttons no longer sit where the rule wants them. "select6" is child 4 of "skins"
// because the scene has no "select5".
const Broken kBroken[] = {
    {"UnsetReference", [](World& w) { controller(w).gem = nullptr; },
     "HUD: UIcheck field \"gem\" is not set"},
    {"SecondController", [](World& w) { w.createObject("HUD2").addComponent<UIcheck>(); },
     "expected one UIcheck, found 2"},
    {"NoStartButton", [](World& w) { buttonAt(w, "HUD/start/play").operation = "setting1"; },
     "HUD/start: no button bound to \"startgame\""},
    {"HapticsButtonNotChildOne", [](World& w) { buttonAt(w, "HUD/setting/haptic").operation = "sound"; },
     "HUD/setting/haptic: no button bound to \"haptic\""},
    {"SettingsWithoutChildOne",
     [](World& w) {
       // The children are sound, haptic and gear. Detaching haptic alone would slide gear into
       // index 1 and the child would not be missing, so both go and only child 0 remains.
       at(w, "HUD/setting/haptic").setParent(nullptr);
       at(w, "HUD/setting/gear").setParent(nullptr);
     },
     "HUD/setting: missing child 1 (haptic)"},
    {"MeterRenamed", [](World& w) { at(w, "HUD/progression").setName("meter"); },
     "HUD/meter: the meter must be named \"progression\""},
    {"MeterWithoutText", [](World& w) { at(w, "HUD/progression/percent").setParent(nullptr); },
     "HUD/progression: missing child 1 (the percentage)"},
    {"LoseScreenWithOneChild", [](World& w) { at(w, "HUD/lose/retry").setParent(nullptr); },
     "HUD/lose: needs 2 children (the lose screen's title and retry), has 1"},
    {"ShopButtonUnbound", [](World& w) { buttonAt(w, "HUD/store1").operation = "startgame"; },
     "HUD/store1: no button bound to \"store\""},
    {"ExtraWheelButtonUnbound", [](World& w) { buttonAt(w, "HUD/extrawheel").target = nullptr; },
     "HUD/extrawheel: no button bound to \"extrawheel\""},
    {"LoseButtonBoundToTheRedirect", [](World& w) { buttonAt(w, "HUD/lose").operation = "replay1"; },
     "HUD/lose: the lose button must be bound to \"replay\""},
    {"NoHundredGemsButton", [](World& w) { buttonAt(w, "HUD/start/gem100").operation = "sound"; },
     "no button bound to \"give100gem\" of HUD"},
    {"NoMainCar", [](World& w) { at(w, "MainCar").setName("Car"); },
     "no active object named \"MainCar\" (the level controller looks it up)"},
    {"NoMainCamera", [](World& w) { at(w, "Main Camera").setTag("Untagged"); },
     "expected one active object tagged \"MainCamera\", found 0"},
    {"NoWind", [](World& w) { at(w, "Main Camera/wind").setName("breeze"); },
     "no active object named \"wind\" (the chase camera looks it up)"},
    {"VariantActiveInTheFile", [](World& w) { at(w, "MainCar/car3").setActive(true); },
     "MainCar/car3: car variants must be inactive in the file"},
    {"VariantWithoutAimPoint", [](World& w) { at(w, "MainCar/car5/eyetarget").setName("aim"); },
     "MainCar/car5: no \"eyetarget\" inside"},
    {"SevenVariants", [](World& w) { at(w, "MainCar/car7").setParent(nullptr); },
     "MainCar: needs 8 children (the car variants), has 7"},
    {"SkinButtonsSwapped", [](World& w) { buttonAt(w, "HUD/shop/skins/select6").operation = "select2"; },
     "HUD/shop/skins: child 4 must be the button bound to \"select6\""},
    {"SkinButtonsNotUnderChildFour", [](World& w) { at(w, "HUD/shop/title").setParent(nullptr); },
     "HUD/shop/skins/select1: skin buttons must sit under child 4 of the shop panel"},
    {"FiveSkinButtons", [](World& w) { buttonAt(w, "HUD/shop/skins/select7").target = nullptr; },
     "expected 6 skin buttons bound to activeselect, found 5"},
    {"SelectorAsleep", [](World& w) { at(w, "HUD/skinselect").setActive(false); },
     "HUD/skinselect: activeselect must be on an active object"},
};

class BrokenLayoutTest : public ::testing::TestWithParam<Broken> {};

// The scene is built before the row is applied, because the row's change looks objects up by path.
// The row's line has to be among the reported problems, so a change that trips further rules can
// still match.
TEST_P(BrokenLayoutTest, IsNamed) {
  World w;
  buildLevelScene(w);
  expectReported(w, GetParam(), check, Reported::Among);
}

// Uses the row's name as the test name suffix in place of an index. GoogleTest therefore needs the
// names in the table to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenLayoutTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace axle::test
