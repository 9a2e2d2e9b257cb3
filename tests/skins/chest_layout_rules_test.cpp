// The finish chest's layout rules: the built scene passes, and each layout the chest, the meter
// or the end-bonus rules could not work with is named in one line.
#include "skins/chest_layout_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_key.h"
#include "flow/level_scene.h"
#include "platform/mesh_renderer.h"
#include "support/broken_layouts.h"
#include "support/finish_chest_scene.h"

namespace axle::test {
namespace {

// Makes one piece of the stretch with a renderer and a box collider; the caller picks the tag and
// whether the collider is a trigger. Those are the parts the rules ask for by tag: coin gates and
// gems need a trigger, a "chestramp" a solid collider, a "boblock" a BoxCollider, and a gem also a
// MeshRenderer.
SceneObject& piece(World& w, SceneObject& parent, std::string name, std::string tag, bool trigger) {
  SceneObject& o = w.createObject(std::move(name), &parent);
  o.setTag(std::move(tag));
  o.addComponent<MeshRenderer>();
  o.addComponent<BoxCollider>().setTrigger(trigger);
  return o;
}

// The chest scene with the stretch around the chest, as the level files hold it.
void buildStretch(World& w) {
  buildMeter(w);
  buildLevelComplete(w);
  buildRewardCamera(w);
  SceneObject& bonus = w.createObject("endbonus");
  w.createObject("bonusarch", &bonus).setActive(false);
  piece(w, bonus, "coinpass0", "coinpass", true);
  piece(w, bonus, "gempass0", "gempass", true);
  piece(w, bonus, "boblock0", "boblock", true);
  piece(w, bonus, "chestramp", "chestramp", false);
  // The chest goes under "endbonus", which is why the cases below reach it as
  // "endbonus/chestepic".
  SceneObject& chest = buildChest(w, &bonus);
  // buildChest leaves "coinchest" unset, so it is wired here to the ParticleEffect on the chest's
  // child 0. Without this step the intact stretch would fail with the line that NoCoinBurst
  // expects.
  setReference(*chest.getComponent<openchestcoin>(), "coinchest",
               chest.child(0)->getComponent<ParticleEffect>());
}

// Starts from an empty list on each call, so the result holds only the problems of the world
// passed in.
std::vector<std::string> check(const World& w) {
  std::vector<std::string> problems;
  checkChestLayout(w, problems);
  return problems;
}

// The baseline for the broken cases: since the untouched stretch yields no problems, a line
// reported after an edit comes from that edit.
TEST(ChestLayoutRules, TheStretchPasses) {
  World w;
  buildStretch(w);
  EXPECT_EQ(check(w), std::vector<std::string>{});
}

// Takes the object at `path` away from its parent. The path must name a child, not a root object,
// because the parent is dereferenced without a check.
void drop(World& w, std::string_view path) {
  SceneObject& o = at(w, path);
  o.parent()->releaseChild(engineKey(), o);
}

// Each row holds a test name, one edit to the intact stretch and the line expected for it. Every
// edit should break a single rule and leave the others satisfied, which is why some rows put back
// or keep parts that look unrelated.
const Broken kBroken[] = {
    {"NoCoinBurst",
     [](World& w) {
       // The old chest goes before the new one is built, so the world still holds one
       // openchestcoin and the count rule, tested by SecondChest, stays out of the way.
       drop(w, "endbonus/chestepic");
       buildChest(w, &at(w, "endbonus"));  // its coinchest left unset
     },
     "endbonus/chestepic: openchestcoin field \"coinchest\" is not set"},
    {"SecondChest", [](World& w) { w.createObject("spare").addComponent<openchestcoin>(); },
     "expected one openchestcoin, found 2"},
    {"ChestInactive", [](World& w) { at(w, "endbonus/chestepic").setActive(false); },
     "endbonus/chestepic: the finish chest must be active at load"},
    {"ChestUntagged", [](World& w) { at(w, "endbonus/chestepic").setTag("Untagged"); },
     "endbonus/chestepic: the finish chest must be tagged \"chest\""},
    {"ChestColliderIsATrigger",
     [](World& w) { at(w, "endbonus/chestepic").getComponent<BoxCollider>()->setTrigger(true); },
     "endbonus/chestepic: the finish chest needs a solid collider"},
    {"NoChestopenTrigger",
     [](World& w) {
       // Empties the transitions of every state but keeps the Animator. The loop must take each
       // state by reference, or it would clear copies and leave the chest intact.
       for (AnimState& s : at(w, "endbonus/chestepic").getComponent<Animator>()->states)
         s.transitions.clear();
     },
     "endbonus/chestepic: the finish chest needs an Animator with a transition on \"chestopen\""},
    {"PanelInactive", [](World& w) { at(w, "levelcanvas").setActive(false); },
     "no active object named \"levelcomp\" (the finish chest looks it up)"},
    {"PanelWithFourChildren", [](World& w) { drop(w, "levelcanvas/levelcomp/collect"); },
     "levelcanvas/levelcomp: needs 5 children (the level-complete panel's parts), has 4"},
    {"NoBonusText", [](World& w) { drop(w, "levelcanvas/levelcomp/bonus/bonustext"); },
     "levelcanvas/levelcomp/bonus: child 0 must carry the bonus text (a UiText)"},
    {"SixShowcases", [](World& w) { drop(w, "rewardcamera/showcases/showcase6"); },
     "rewardcamera/showcases: needs 7 children (the showcases), has 6"},
    {"NoRewardPopup",
     [](World& w) {
       // Removes both children so that the count falls to 0; SixShowcases covers the other level,
       // a holder that is present but one showcase short.
       drop(w, "rewardcamera/showcases");
       drop(w, "rewardcamera/rewardpopup");
     },
     "rewardcamera: needs 2 children (the reward popup and the showcase holder), has 0"},
    {"MeterWithoutProgressionUI",
     [](World& w) {
       // Renames the real meter and puts a bare object under its old name. A lookup by name then
       // succeeds and it is the missing component that gets reported.
       at(w, "progression").setName("oldmeter");
       w.createObject("progression");
     },
     "progression: missing a progressionUI"},
    {"NoEndBonus", [](World& w) { at(w, "endbonus").setName("stretch"); },
     "no active object named \"endbonus\" (the car's end bonus looks it up)"},
    {"SolidGem", [](World& w) { at(w, "endbonus/gempass0").getComponent<BoxCollider>()->setTrigger(false); },
     "endbonus/gempass0: a coin gate or gem needs a trigger collider"},
    {"ChestrampIsATrigger",
     [](World& w) { at(w, "endbonus/chestramp").getComponent<BoxCollider>()->setTrigger(true); },
     "endbonus/chestramp: a \"chestramp\" needs a solid collider"},
    {"BoblockWithoutBox", [](World& w) { w.createObject("boblock9", &at(w, "endbonus")).setTag("boblock"); },
     "endbonus/boblock9: a \"boblock\" needs a BoxCollider"},
    {"GemWithoutRenderer",
     [](World& w) {
       // Built by hand because piece() always adds a MeshRenderer. The trigger collider is still
       // needed, or the gem would break the collider rule too.
       SceneObject& g = w.createObject("gempass9", &at(w, "endbonus"));
       g.setTag("gempass");
       g.addComponent<BoxCollider>().setTrigger(true);
     },
     "endbonus/gempass9: a gem needs a MeshRenderer (hidden when collected)"},
};

class BrokenChestLayout : public ::testing::TestWithParam<Broken> {};

// Builds a new stretch for every row, so one row's edit cannot carry over into the next.
TEST_P(BrokenChestLayout, IsNamedInOneLine) {
  World w;
  buildStretch(w);
  expectReported(w, GetParam(), check);
}

// The row's name becomes the last part of the test name, as in "IsNamedInOneLine/NoCoinBurst", so
// names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, BrokenChestLayout, ::testing::ValuesIn(kBroken),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace axle::test
