#include "world/track_layout_rules.h"

#include <string_view>

#include "flow/editor_refs.h"
#include "platform/collider.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "world/mine.h"
#include "world/scaler.h"

namespace axle {

namespace {

// Colliders on the object itself, of the wanted kind.
bool hasCollider(const SceneObject& o, bool trigger) {
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isTrigger() == trigger)
      return true;
  return false;
}

// A gate's frame is tagged "block" for the pass rule; its openings are its children.
bool holdsPass(const SceneObject& o) {
  for (std::size_t k = 0; k < o.childCount(); ++k)
    if (o.child(k)->compareTag("pass")) return true;
  return false;
}

void problem(std::vector<std::string>& problems, const SceneObject& o, std::string_view tag,
             std::string_view what) {
  problems.push_back(o.path() + ": a \"" + std::string(tag) + "\" " + std::string(what));
}

// The cars' contact rules run on entering these: each needs a trigger collider of its own.
constexpr std::string_view kTriggerTags[] = {"pass", "tire", "dead", "nitro", "speed", "speedon", "mine"};
// These are lit or hidden by the rule that meets them.
constexpr std::string_view kDrawnTags[] = {"nitro", "speed", "speedon"};

void checkTaggedPiece(const SceneObject& o, std::vector<std::string>& problems) {
  const std::string_view tag = o.tag();
  for (std::string_view t : kTriggerTags)
    if (tag == t && !hasCollider(o, true)) problem(problems, o, tag, "needs a trigger collider");
  for (std::string_view t : kDrawnTags)
    if (tag == t && !o.getComponent<MeshRenderer>()) problem(problems, o, tag, "needs a MeshRenderer");
  if (tag == "block" && !o.getComponent<Collider>() && !holdsPass(o))
    problem(problems, o, tag, "needs a collider (a gate frame: a child tagged \"pass\")");
  if ((tag == "ramp" || tag == "lane") && !hasCollider(o, false))
    problem(problems, o, tag, "needs a solid collider (the car drives on it)");
}

}  // namespace

void checkTrackPropsLayout(const World& scene, std::vector<std::string>& problems) {
  scene.forEachObject([&](const SceneObject& o) {
    if (o.getComponent<scaler>() && o.childCount() < 2)
      problems.push_back(o.path() + ": a scaler needs a child 1 to pop");
    // The opponent plays the blast on child 1 of what it touches, a prop mine or a plain one.
    if ((o.getComponent<mine>() || o.compareTag("mine")) &&
        (o.childCount() < 2 || !o.child(1)->getComponent<ParticleEffect>()))
      problems.push_back(o.path() + ": a mine needs a particle effect on its child 1 for its blast");
    if (auto* m = o.getComponent<mine>(); m && !EditorRefs(*m).component<ParticleEffect>("expose"))
      problems.push_back(o.path() + ": mine field \"expose\" is not set (played where it lands)");
  });
}

void checkTrackPiecesLayout(const World& scene, std::vector<std::string>& problems) {
  scene.forEachObject([&](const SceneObject& o) {
    if (!o.compareTag("Untagged")) checkTaggedPiece(o, problems);
  });
}

}  // namespace axle
