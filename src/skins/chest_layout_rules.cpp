/*
 * Checks the chest first, then the panel, camera and meter it looks up by name, then sweeps the
 * whole scene for end-bonus tags. Each look-up reports its own failure and yields null, so only
 * the checks that depend on it are skipped and the others still run. One pass can therefore list
 * several unrelated problems.
 */
#include "skins/chest_layout_rules.h"

#include <string_view>

#include "flow/progressionUI.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/editor_refs.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"

namespace axle {

namespace {

// Children 0 to 4, the range openchestcoin switches on for the level-complete display.
constexpr std::size_t kPanelChildren = 5;
constexpr std::size_t kShowcases = 7;

// Searches the transitions of every state, not just the first, so the trigger may be taken from
// anywhere in the animator.
bool takesTrigger(const Animator& animator, std::string_view trigger) {
  for (const AnimState& state : animator.states)
    for (const AnimTransition& t : state.transitions)
      if (t.trigger == trigger) return true;
  return false;
}

// The chest looks these up by name at creation: they must be active in the file.
constexpr std::string_view kChest = "the finish chest";

void checkChest(openchestcoin& box, Problems& problems) {
  const SceneObject& o = box.object();
  if (o.name() != names::kChest) problem(problems, o, "the finish chest must be named \"chestepic\"");
  // Tests the whole parent chain: an active chest under an inactive parent fails too.
  if (!o.activeInHierarchy()) problem(problems, o, "the finish chest must be active at load");
  if (!o.compareTag(tags::kChest)) problem(problems, o, "the finish chest must be tagged \"chest\"");
  if (!hasCollider(o, false)) problem(problems, o, "the finish chest needs a solid collider");
  // The string must match the name openchestcoin::describe gives the field. A mismatch, or a
  // component that is not a ParticleEffect, comes back as null and is reported as not set.
  needSet(box, {{"coinchest", EditorRefs(box).component<ParticleEffect>("coinchest")}}, problems);
  const auto* animator = o.getComponent<Animator>();
  if (!animator || !takesTrigger(*animator, "chestopen"))
    problem(problems, o, "the finish chest needs an Animator with a transition on \"chestopen\"");
}

void checkPanel(const SceneObject& panel, Problems& problems) {
  // Stopping here on a short panel is what makes child(2) below usable without a null check.
  if (!needChildren(panel, kPanelChildren, "the level-complete panel's parts", problems)) return;
  const SceneObject* label = panel.child(2)->child(0);
  if (!label || !label->getComponent<UiText>())
    problem(problems, *panel.child(2), "child 0 must carry the bonus text (a UiText)");
}

void checkRewardCamera(const SceneObject& cam, Problems& problems) {
  // The result is not needed: a missing Camera is reported, and the children are checked all the
  // same.
  need<Camera>(cam, problems);
  if (!needChildren(cam, 2, "the reward popup and the showcase holder", problems)) return;
  needChildren(*cam.child(1), kShowcases, "the showcases", problems);
}

// Each end-bonus tag needs the collider its rule reacts to.
void checkEndBonusTags(const World& scene, Problems& problems) {
  scene.forEachObject([&](SceneObject& o) {
    // Asks for a BoxCollider in particular, while the other tags accept any collider of the right
    // trigger kind.
    if (o.compareTag(tags::kBonusBlock) && !o.getComponent<BoxCollider>())
      problem(problems, o, "a \"boblock\" needs a BoxCollider");
    // The collider must sit on the tagged object itself; one on a child does not count. A gem
    // lacking both this and its MeshRenderer gets two lines.
    if ((o.compareTag(tags::kCoinGate) || o.compareTag(tags::kGemGate)) && !hasCollider(o, true))
      problem(problems, o, "a coin gate or gem needs a trigger collider");
    if (o.compareTag(tags::kGemGate) && !o.getComponent<MeshRenderer>())
      problem(problems, o, "a gem needs a MeshRenderer (hidden when collected)");
    if (o.compareTag(tags::kChestRamp) && !hasCollider(o, false))
      problem(problems, o, "a \"chestramp\" needs a solid collider");
  });
}

}  // namespace

void checkChestLayout(const World& scene, Problems& problems) {
  // theOne counts inactive objects as well, so checkChest has to test activity itself.
  if (openchestcoin* chest = theOne<openchestcoin>(scene, "openchestcoin", problems))
    checkChest(*chest, problems);
  if (const SceneObject* panel = needNamed(scene, names::kLevelComplete, kChest, problems))
    checkPanel(*panel, problems);
  if (const SceneObject* cam = needNamed(scene, names::kRewardCamera, kChest, problems))
    checkRewardCamera(*cam, problems);
  needNamed<progressionUI>(scene, names::kProgression, kChest, problems);
  if (const SceneObject* bonus = needNamed(scene, names::kEndBonus, "the car's end bonus", problems))
    needChild(*bonus, 0, "shown on a win", problems);
  checkEndBonusTags(scene, problems);
}

}  // namespace axle
