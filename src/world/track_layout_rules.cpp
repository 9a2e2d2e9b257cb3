#include "world/track_layout_rules.h"

#include <string_view>

#include "car/scaler.h"
#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "shared/editor_refs.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"
#include "world/mine.h"

namespace axle {

namespace {

// A gate's frame is tagged "block" for the pass rule; its openings are its children.
bool holdsPass(const SceneObject& o) {
  for (std::size_t k = 0; k < o.childCount(); ++k)
    if (o.child(k)->compareTag(tags::kGate)) return true;
  return false;
}

void tagProblem(Problems& problems, const SceneObject& o, std::string_view tag, std::string_view what) {
  problem(problems, o, "a \"" + std::string(tag) + "\" " + std::string(what));
}

// The cars' contact rules run on entering these: each needs a trigger collider of its own.
constexpr std::string_view kTriggerTags[] = {tags::kGate,      tags::kTire,     tags::kDeadly, tags::kNitro,
                                             tags::kSpeedZone, tags::kBoostPad, tags::kMine};
// These are lit or hidden by the rule that meets them.
constexpr std::string_view kDrawnTags[] = {tags::kNitro, tags::kSpeedZone, tags::kBoostPad};

void checkTaggedPiece(const SceneObject& o, std::vector<std::string>& problems) {
  const std::string_view tag = o.tag();
  for (std::string_view t : kTriggerTags)
    if (tag == t && !hasCollider(o, true)) tagProblem(problems, o, tag, "needs a trigger collider");
  for (std::string_view t : kDrawnTags)
    if (tag == t && !o.getComponent<MeshRenderer>()) tagProblem(problems, o, tag, "needs a MeshRenderer");
  if (tag == tags::kBlock && !o.getComponent<Collider>() && !holdsPass(o))
    tagProblem(problems, o, tag, "needs a collider (a gate frame: a child tagged \"pass\")");
  if ((tag == tags::kRamp || tag == tags::kLane) && !hasCollider(o, false))
    tagProblem(problems, o, tag, "needs a solid collider (the car drives on it)");
}

}  // namespace

void checkTrackPropsLayout(const World& scene, Problems& problems) {
  Holders<scaler> scalers(scene);
  Holders<mine> mines(scene);
  scene.forEachObject([&](const SceneObject& o) {
    const bool isScaler = scalers.has(o);
    const bool isMine = mines.has(o);
    if (isScaler && o.childCount() < 2) problem(problems, o, "a scaler needs a child 1 to pop");
    // The opponent plays the blast on child 1 of what it touches, a prop mine or a plain one.
    if ((isMine || o.compareTag(tags::kMine)) &&
        (o.childCount() < 2 || !o.child(1)->getComponent<ParticleEffect>()))
      problem(problems, o, "a mine needs a particle effect on its child 1 for its blast");
    if (isMine) {
      auto* m = o.getComponent<mine>();
      needSet(*m, {{"expose", EditorRefs(*m).component<ParticleEffect>("expose")}}, problems);
    }
  });
}

void checkTrackPiecesLayout(const World& scene, std::vector<std::string>& problems) {
  scene.forEachObject([&](const SceneObject& o) {
    if (!o.compareTag("Untagged")) checkTaggedPiece(o, problems);
  });
}

}  // namespace axle
