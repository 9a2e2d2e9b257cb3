/*
 * Checks a scene against what the finish chest and the end-bonus stretch rely on at run time, and
 * adds one readable line to a shared list for each breach. checkChestLayout() drives the helpers:
 * first the chest, then the objects it finds by name, then the tagged pieces. Checks are
 * independent where possible, so one run reports many problems; a helper returns early only when
 * its next step would dereference a child that is not there.
 */
#include "skins/chest_layout_rules.h"

#include <string_view>

#include "flow/editor_refs.h"
#include "flow/progressionUI.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "skins/openchestcoin.h"

namespace axle {

namespace {

using Problems = std::vector<std::string>;

// openchestcoin activates panel children 0 to 4, hence five.
constexpr std::size_t kPanelChildren = 5;
// One showcase for each of skins 1 to 7, at child indices 0 to 6; openchestcoin.cpp has its own
// constant of the same value, and the two must agree.
constexpr std::size_t kShowcases = 7;

void problem(Problems& problems, const SceneObject& o, std::string_view what) {
  problems.push_back(o.path() + ": " + std::string(what));
}

// A collider of the wanted kind on the object itself.
bool hasCollider(const SceneObject& o, bool trigger) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()))
      if (collider->isTrigger() == trigger) return true;
  return false;
}

// Looks through the transitions of every state, so it proves that the trigger is used somewhere,
// not that the animator's first state reacts to it.
bool takesTrigger(const Animator& animator, std::string_view trigger) {
  for (const AnimState& state : animator.states)
    for (const AnimTransition& t : state.transitions)
      if (t.trigger == trigger) return true;
  return false;
}

// The chest looks these up by name at creation: they must be active in the file.
const SceneObject* needActive(const World& scene, const char* name, Problems& problems) {
  const SceneObject* o = scene.find(name);
  if (!o) problems.push_back(std::string("no active object named \"") + name + "\" for the finish chest");
  return o;
}

void checkChest(openchestcoin& box, Problems& problems) {
  const SceneObject& o = box.object();
  // rewardUI finds the chest by this name when it banks the level; under another name the
  // end-bonus gems would count as 0.
  if (o.name() != "chestepic") problem(problems, o, "the finish chest must be named \"chestepic\"");
  if (!o.activeInHierarchy()) problem(problems, o, "the finish chest must be active at load");
  if (!o.compareTag("chest")) problem(problems, o, "the finish chest must be tagged \"chest\"");
  // A trigger collider does not count here, because the chest opens from its collision handler.
  if (!hasCollider(o, false)) problem(problems, o, "the finish chest needs a solid collider");
  // The field is private to openchestcoin, so it is looked up by the name that describe() gives
  // it.
  if (!EditorRefs(box).component<ParticleEffect>("coinchest"))
    problem(problems, o, "openchestcoin field \"coinchest\" is not set (its coin burst)");
  const auto* animator = o.getComponent<Animator>();
  if (!animator || !takesTrigger(*animator, "chestopen"))
    problem(problems, o, "the finish chest needs an Animator with a transition on \"chestopen\"");
}

void checkPanel(const SceneObject& panel, Problems& problems) {
  // Returning here keeps the child(2) access below valid: with four children or fewer the panel is
  // reported once and its label is not examined.
  if (panel.childCount() < kPanelChildren) {
    problem(problems, panel, "the level-complete panel needs five children");
    return;
  }
  // This is the text that levelCompleteDisplay() fills with the gem count, for example "+12".
  const SceneObject* label = panel.child(2)->child(0);
  if (!label || !label->getComponent<UiText>())
    problem(problems, *panel.child(2), "child 0 must carry the bonus text (a UiText)");
}

void checkRewardCamera(const SceneObject& cam, Problems& problems) {
  if (!cam.getComponent<Camera>()) problem(problems, cam, "missing a Camera");
  // Child 1 is dereferenced below, so a camera with fewer than two children stops here.
  if (cam.childCount() < 2) {
    problem(problems, cam, "needs the reward popup (child 0) and the showcase holder (child 1)");
    return;
  }
  if (cam.child(1)->childCount() < kShowcases)
    problem(problems, *cam.child(1), "the showcase holder needs seven showcases");
}

// Each end-bonus tag needs the collider its rule reacts to.
void checkEndBonusTags(const World& scene, Problems& problems) {
  // Visits the whole scene and tests each tag separately, so a gem lacking both its trigger
  // collider and its renderer yields two problems.
  scene.forEachObject([&](SceneObject& o) {
    if (o.compareTag("boblock") && !o.getComponent<BoxCollider>())
      problem(problems, o, "a \"boblock\" needs a BoxCollider");
    if ((o.compareTag("coinpass") || o.compareTag("gempass")) && !hasCollider(o, true))
      problem(problems, o, "a coin gate or gem needs a trigger collider");
    if (o.compareTag("gempass") && !o.getComponent<MeshRenderer>())
      problem(problems, o, "a gem needs a MeshRenderer (hidden when collected)");
    if (o.compareTag("chestramp") && !hasCollider(o, false))
      problem(problems, o, "a \"chestramp\" needs a solid collider");
  });
}

}  // namespace

void checkChestLayout(const World& scene, Problems& problems) {
  std::vector<openchestcoin*> chests;
  scene.forEachObject([&](SceneObject& o) {
    if (auto* c = o.getComponent<openchestcoin>()) chests.push_back(c);
  });
  // With none there is nothing to check, and with several it is unclear which is meant, so only
  // the count is reported. The named objects are still checked below.
  if (chests.size() != 1) {
    problems.push_back("expected one openchestcoin, found " + std::to_string(chests.size()));
  } else {
    checkChest(*chests.front(), problems);
  }
  if (const SceneObject* panel = needActive(scene, "levelcomp", problems)) checkPanel(*panel, problems);
  if (const SceneObject* cam = needActive(scene, "rewardcamera", problems)) checkRewardCamera(*cam, problems);
  if (const SceneObject* meter = needActive(scene, "progression", problems))
    if (!meter->getComponent<progressionUI>()) problem(problems, *meter, "missing a progressionUI");
  // Looked up directly instead of through needActive(), whose message would say that the finish
  // chest needs this object.
  if (const SceneObject* bonus = scene.find("endbonus")) {
    if (!bonus->child(0)) problem(problems, *bonus, "the end-bonus stretch needs a child 0 (shown on a win)");
  } else {
    problems.push_back("no active object named \"endbonus\"");
  }
  checkEndBonusTags(scene, problems);
}

}  // namespace axle
