// The race's layout rules in `axle levels check`: the finish line and the opponent car as the
// level files build them pass, and each layout the finish or the opponent could not work with
// is named in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "car/rearback1.h"
#include "flow/finish_layout_rules.h"
#include "flow/win.h"
#include "support/broken_layouts.h"
#include "world/amongchar.h"
#include "world/opponent_layout_rules.h"
#include "world/opponent_scene.h"
#include "world/randomopponent.h"

namespace axle::test {
namespace {

// Builds one race scene that satisfies both sets of layout rules, then checks it twice over:
// untouched, where no problem may be reported, and once per row of a table of breakages. Each row
// edits a freshly built world and names the line expected for that edit, so rows cannot affect
// each other and their order does not matter. The edits reach objects by path, so renaming or
// moving anything in this scene means updating the table as well.
void buildRaceScene(World& w) {
  buildLevelScene(w);
  buildOpponent(w, {});
  SceneObject& looks = *w.findPath("Opponent/looks");
  looks.addComponent<randomopponent>();
  // The rule asks for four looks, look0 to look3; the ThreeLooks row detaches look3 to fall one
  // short.
  for (int k = 0; k < 4; ++k) looks.addChild("look" + std::to_string(k)).setActive(false);
  SceneObject& segbody = *w.findPath("Opponent/segments/seg0/segbody");
  // The ornament is the segment body's first child, so buildOpponent must already have made it;
  // the OrnamentUnset row clears this field again.
  segbody.addComponent<amongchar>().among = segbody.child(0);
  SceneObject& finish = w.createObject("finish");
  // The z values carry the order the rules compare: the finish at 120 lies ahead of the car and
  // before the end bonus at 160.
  finish.transform().setLocalPosition({0, 2, 120});
  finish.addComponent<win>().win1 = &finish.addChild("confetti").addComponent<ParticleEffect>();
  finish.addComponent<BoxCollider>().setTrigger(true);
  SceneObject& bonus = w.createObject("endbonus");
  bonus.transform().setLocalPosition({0, 0, 160});  // past the finish line
  bonus.addChild("bonus").setActive(false);
}

// Both checkers append to the same list, finish problems first, so an empty result means that
// neither found anything.
std::vector<std::string> check(const World& w) {
  std::vector<std::string> problems;
  checkFinishLayout(w, problems);
  checkOpponentLayout(w, problems);
  return problems;
}

// Dereferences the component without a null test, so it suits only worlds where "Opponent" still
// has its slide1.
slide1& opponent(World& w) { return *at(w, "Opponent").getComponent<slide1>(); }

TEST(RaceLayoutRules, TheRaceLayoutPasses) {
  World w;
  buildRaceScene(w);
  // Comparing whole lists, not just their sizes, makes a failure print the text of each unexpected
  // problem.
  EXPECT_EQ(check(w), std::vector<std::string>{});
}

// The first string of a row also becomes part of a test name, so it must be unique and hold only
// letters, digits or underscores.
const Broken kBroken[] = {
    {"TwoFinishLines", [](World& w) { w.createObject("finish2").addComponent<win>(); },
     "expected one finish line (win), found 2"},
    {"FinishWithoutTrigger", [](World& w) { at(w, "finish").getComponent<BoxCollider>()->setTrigger(false); },
     "finish: the finish line needs a trigger collider"},
    {"FinishBehindTheCar",
     [](World& w) {
       // Only z changes, from 120 to -5, which puts the finish behind the car.
       at(w, "finish").transform().setLocalPosition({0, 2, -5});
     },
     "finish: the finish line must lie ahead of \"MainCar\" (at a greater z)"},
    {"FinishWithoutEffect", [](World& w) { at(w, "finish").getComponent<win>()->win1 = nullptr; },
     "finish: win field \"win1\" is not set"},
    {"NoEndBonus", [](World& w) { at(w, "endbonus").setActive(false); },
     "no active object named \"endbonus\" (the finish line looks it up)"},
    {"EndBonusBeforeTheFinish",
     [](World& w) {
       // 100 is less than the finish line's 120, so the stretch would begin too early.
       at(w, "endbonus").transform().setLocalPosition({0, 0, 100});
     },
     "endbonus: the end-bonus stretch must start past the finish line (a greater z)"},
    {"EndBonusWithoutChild", [](World& w) { at(w, "endbonus/bonus").setParent(nullptr); },
     "endbonus: missing child 0 (shown on a win)"},
    {"TwoOpponents", [](World& w) { w.createObject("Opponent2").addComponent<slide1>(); },
     "expected one opponent car (slide1), found 2"},
    {"OpponentWithoutEnemyTag", [](World& w) { at(w, "Opponent/collider").setTag("Player"); },
     "Opponent: no collider tagged \"enemy\" on the opponent"},
    {"OpponentWithoutBody", [](World& w) { opponent(w).body = nullptr; },
     "Opponent: slide1 field \"body\" is not set"},
    {"CountAboveTheSegments", [](World& w) { opponent(w).i = 4; },
     "Opponent: slide1 \"i\" is 4, outside 0..3"},
    {"SegmentWithoutAnchor", [](World& w) { at(w, "Opponent/segments/seg1/anchor4").setParent(nullptr); },
     "Opponent/segments/seg1: missing child 4 (used when the rear part moves)"},
    {"RearPartOfTheOtherKind",
     [](World& w) {
       SceneObject& other = at(w, "Opponent").addChild("rear2");
       other.addComponent<rearback1>();  // the opponent commands only a rearback
       other.addChild("light0").addComponent<followstatic>();
       other.addChild("light1").addComponent<followstatic>();
       // Redirecting the field is what breaks the layout; the original rear part stays in place
       // under the opponent.
       opponent(w).rear = &other;
     },
     "Opponent/rear2: missing a rearback"},
    {"BareAnchorsMissing",
     [](World& w) {
       // Detaching a single child could let a later one move up into index 5, so enough are
       // removed to leave no child there.
       for (const char* name : {"looks", "segments", "effects", "rear", "anchor5"})
         at(w, std::string("Opponent/") + name).setParent(nullptr);
     },
     "Opponent: missing child 5 (a bare-car anchor of the rear part)"},
    {"EyetargetInside", [](World& w) { at(w, "Opponent/body").addChild("eyetarget"); },
     "Opponent: the opponent holds an \"eyetarget\"; the chase camera would aim at it"},
    {"NoEnemySlider", [](World& w) { at(w, "eslider").setName("bar"); },
     "no active object named \"eslider\" (the opponent looks it up)"},
    {"EnemyFillIsNotAnImage",
     [](World& w) {
       // The working fill is switched off first, so that the lookup by name meets the new object,
       // which has no UiImage.
       at(w, "eislider").setActive(false);
       w.createObject("eislider");
     },
     "eislider: missing a UiImage"},
    {"ThreeLooks", [](World& w) { at(w, "Opponent/looks/look3").setParent(nullptr); },
     "Opponent/looks: randomopponent needs four looks as its children"},
    {"OrnamentUnset",
     [](World& w) { at(w, "Opponent/segments/seg0/segbody").getComponent<amongchar>()->among = nullptr; },
     "Opponent/segments/seg0/segbody: amongchar field \"among\" is not set"},
};

class BrokenRaceLayoutTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRaceLayoutTest, IsNamed) {
  World w;
  buildRaceScene(w);
  expectReported(w, GetParam(), check, Reported::Among);
}

// The generator replaces the default numeric suffix, giving names such as
// Rules/BrokenRaceLayoutTest.IsNamed/NoEndBonus, so a failure or a filter points straight at its
// row.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenRaceLayoutTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace axle::test
