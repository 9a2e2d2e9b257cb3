#include "car/body_segments.h"

#include "car/car_rules.h"
#include "car/follow1.h"
#include "car/follow2.h"
#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "car/slide.h"
#include "platform/animator.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

constexpr Vec3 kPopStart{10, 10, 10};
constexpr float kRestartDelay = 0.3f;

SceneObject* childOf(SceneObject* o, std::size_t index) { return o ? o->child(index) : nullptr; }

Animator* animatorOf(SceneObject* o) { return o ? o->getComponent<Animator>() : nullptr; }

// The pickup popup: "popreward1" plays while "popreward" shows, otherwise "popreward" plays.
void popup(slide& car) {
  Animator* second = animatorOf(car.tireg1);
  if (second) second->setEnabled(true);
  Animator* target = car.tireg && car.tireg->activeInHierarchy() ? second : animatorOf(car.tireg);
  if (target) target->play("scale", 0);
}

// The follower that pops segment `segment`'s body: its follow1, or else its follow2.
SegmentFollower* popperOf(SceneObject* segment) {
  SceneObject* body = childOf(segment, 0);
  if (!body) return nullptr;
  if (auto* f = body->getComponent<follow1>()) return f;
  return body->getComponent<follow2>();
}

void hideTree(SceneObject& o) {
  for (const auto& c : o.components())
    if (c->typeName() == MeshRenderer::kType) c->setEnabled(false);
  for (std::size_t k = 0; k < o.childCount(); ++k) hideTree(*o.child(k));
}

void pointFollower(SceneObject* piece, SceneObject* anchor) {
  if (!piece) return;
  if (auto* f = piece->getComponent<followstatic>()) f->follow = anchor;
}

// Moves the rear parts onto `host`: the rear part itself, the `rear` piece onto `hostBody`, and
// the rear part's two followers onto the anchors `left` and `right`.
struct RearHost {
  SceneObject* host;
  SceneObject* hostBody;
  SceneObject* left;
  SceneObject* right;
};

rearback* moveRearParts(slide& car, const RearHost& to, bool bare) {
  car.rear->setParent(to.host, true);
  if (rear* piece = car.rearon ? car.rearon->getComponent<rear>() : nullptr) {
    if (to.hostBody) piece->object().setParent(to.hostBody, true);
    (bare ? piece->unchecky : piece->checky) = true;
  }
  pointFollower(car.rear->child(0), to.left);
  pointFollower(car.rear->child(1), to.right);
  return car.rear->getComponent<rearback>();
}

RearHost onSegment(SceneObject* segment) {
  return {segment, childOf(segment, names::kSegmentBodyChild), childOf(segment, names::kSegmentAnchors.left),
          childOf(segment, names::kSegmentAnchors.right)};
}

}  // namespace

void BodySegments::makeRoom(slide& car) {
  constexpr std::size_t kMovedIn = 2;  // the rear and its piece
  auto room = [](SceneObject* o) {
    if (o) o->reserveChildren(o->childCount() + kMovedIn);
  };
  room(&car.object());
  room(car.body);
  for (SceneObject* segment : car.carbody) {
    room(segment);
    room(childOf(segment, 0));
  }
}

void BodySegments::gain(slide& car) {
  popup(car);
  // Every segment in use (or a scene whose count is off): the pickup shows and that is all.
  if (car.i < 0 || static_cast<std::size_t>(car.i) >= car.carbody.size()) return;
  SceneObject* segment = car.carbody[static_cast<std::size_t>(car.i)];
  if (!segment) return;
  if (!car.rear)
    if (SceneObject* body = segment->child(0)) body->transform().setLocalScale(kPopStart);
  if (SegmentFollower* f = popperOf(segment)) f->scale = true;
  if (car.rear) {
    // The rear part goes onto the new last segment.
    if (rearback* rb = moveRearParts(car, onSegment(segment), false)) rb->getback = true;
  }
  car.speed += carrules::kTireGain;
  car.i += 1;
}

void BodySegments::drop(slide& car, Drop how) {
  const std::int32_t k = car.i;
  if (k <= 0 || static_cast<std::size_t>(k) > car.carbody.size()) return;
  // The "-1" shows for its pulse, as the "+1" of a gain does.
  if (Animator* loss = animatorOf(car.poploss)) {
    loss->setEnabled(true);
    loss->play("scale", 0);
  }
  if (car.rear) {
    if (k == 1) {
      // Back onto the bare car.
      SceneObject& own = car.object();
      if (rearback* rb = moveRearParts(car,
                                       {&own, car.body, own.child(names::kBareCarAnchors.left),
                                        own.child(names::kBareCarAnchors.right)},
                                       true)) {
        rb->i = 1;
        rb->getforward = true;
      }
    } else if (rearback* rb =
                   moveRearParts(car, onSegment(car.carbody[static_cast<std::size_t>(k - 2)]), false)) {
      rb->getforward = true;
    }
  }
  SceneObject* dropped = car.carbody[static_cast<std::size_t>(k - 1)];
  // A pop still running would switch the dropped segment's renderers back on.
  if (SegmentFollower* f = popperOf(dropped)) f->stopPop();
  switch (how) {
    case Drop::TriggerBlock:
      car.i = k - 1;
      car.startRoutine(car.cubecheck());
      car.invokeLater(&slide::cubecheck1, kRestartDelay);
      break;
    case Drop::SolidBlock:
      car.i = k - 1;
      car.startRoutine(car.cubecheck());
      break;
    case Drop::EndBonusBlock:
      if (dropped) hideTree(*dropped);
      car.i = k - 1;
      break;
  }
}

void BodySegments::extrawheel(slide& car) {
  car.playHaptic(HapticKind::SoftImpact);
  gain(car);
}

Routine BodySegments::cubecheck(slide& car) {
  for (std::size_t j = 0; j < car.carbody.size(); ++j) {
    if (static_cast<std::int64_t>(j) >= car.i && car.carbody[j]) hideTree(*car.carbody[j]);
    co_await nextFrame();
  }
}

}  // namespace axle
