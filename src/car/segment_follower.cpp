/*
 * Runs a segment body's pop and keeps its height level with `bodyfol`. While `scale` is set, each
 * frame flies the two pop pieces to the segment's anchors, switches the segment's parts on and
 * steps the body's scale through growing and settling. Reaching the settled scale clears the flags
 * and hides the pieces. The height is followed every frame, popping or not.
 */
#include "car/segment_follower.h"

#include <string_view>

#include "car/follow.h"
#include "car/follow1.h"
#include "car/slide.h"
#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "shared/scene_names.h"

namespace axle {

namespace {
constexpr Vec3 kGrown{85, 90, 85};
constexpr Vec3 kSettled{68, 72, 90};
constexpr float kGrowRate = 300.0f;
constexpr float kSettleRate = 200.0f;
constexpr float kFlyRate = 8.0f;  // pop pieces, units per second
constexpr float kHeightRate = 20.0f;

// Switches on every renderer and wheel or body follower at and below `o`.
void switchOn(SceneObject& o) {
  for (const auto& c : o.components()) {
    const std::string_view type = c->typeName();
    if (type == MeshRenderer::kType || type == follow::kType || type == follow1::kType) c->setEnabled(true);
  }
  for (std::size_t k = 0; k < o.childCount(); ++k) switchOn(*o.child(k));
}

void flyToward(SceneObject* piece, const SceneObject* goal, float step) {
  if (!piece || !goal) return;
  Transform& t = piece->transform();
  t.setPosition(approach(t.position(), goal->transform().position(), step));
}

void setActive(SceneObject* o, bool active) {
  if (o) o->setActive(active);
}
}  // namespace

void SegmentFollower::describe(FieldVisitor& v) {
  v.field("bodyfol", bodyfol);
  v.field("scale", scale);
}

// The search covers the whole hierarchy from the root and happens only here; with no slide found,
// a pop is cancelled as soon as it is asked for.
void SegmentFollower::creation() { car_ = object().root().getComponentInChildren<slide>(); }

void SegmentFollower::frame() {
  const float dt = rt().deltaTime();
  if (scale) pop(dt);
  followHeight(dt);
}

void SegmentFollower::stopPop() { scale = scale1 = scale2 = false; }

void SegmentFollower::pop(float dt) {
  if (!car_) {
    stopPop();  // not a player's segment: nothing to grow
    return;
  }
  if (SceneObject* segment = object().parent()) {
    flyToward(object().child(names::kRightPopPiece), segment->child(names::kSegmentAnchors.right),
              kFlyRate * dt);
    flyToward(object().child(names::kLeftPopPiece), segment->child(names::kSegmentAnchors.left),
              kFlyRate * dt);
    switchOn(*segment);
  }
  // With `rear` set the growth is skipped, but the parts have already been switched on above.
  if (car_->rear) {
    endPop();
    return;
  }
  grow(dt);
}

// `scale1` marks growing as done and `scale2` settling as under way; both turn true together, so
// settling begins in the frame that reaches kGrown. While x and y then shrink from 85 and 90 to 68
// and 72, z still rises from 85 to 90.
void SegmentFollower::grow(float dt) {
  Transform& t = transform();
  if (!scale1) {
    t.setLocalScale(approach(t.localScale(), kGrown, kGrowRate * dt));
    if (approxEqual(t.localScale(), kGrown)) scale1 = scale2 = true;
  }
  if (scale2) {
    t.setLocalScale(approach(t.localScale(), kSettled, kSettleRate * dt));
    if (approxEqual(t.localScale(), kSettled)) endPop();
  }
}

// Clearing all three flags lets a later `scale` start again from the growing phase.
void SegmentFollower::endPop() {
  stopPop();
  setActive(object().child(names::kRightPopPiece), false);
  setActive(object().child(names::kLeftPopPiece), false);
}

void SegmentFollower::followHeight(float dt) {
  if (!bodyfol) return;
  Transform& t = transform();
  // Starting from the body's own position keeps x and z out of the easing. Both heights are local,
  // each measured in its own parent's space.
  Vec3 goal = t.localPosition();
  goal.y = bodyfol->transform().localPosition().y + heightOffset();
  t.setLocalPosition(lerp(t.localPosition(), goal, kHeightRate * dt));
}

}  // namespace axle
