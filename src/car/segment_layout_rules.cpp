/*
 * Reports each car whose parts do not fit what the car code reads by index or pointer, by
 * appending lines of text to the caller's list. checkSegmentLayout finds the slide components and
 * gives each to checkCar, which judges the car itself and then passes its segments to checkSegment
 * and its rear part to checkRear. A missing part ends the checks of that one piece while the rest
 * go on, so one run can report several problems. The scene is only read.
 */
#include "car/segment_layout_rules.h"

#include <algorithm>

#include "car/follow1.h"
#include "car/follow2.h"
#include "car/followstatic.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "car/slide.h"
#include "platform/world.h"
#include "shared/layout_checks.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

// How many children a piece needs for the places the car finds by index.
constexpr std::size_t kSegmentChildren =
    std::max({names::kSegmentBodyChild, names::kSegmentAnchors.left, names::kSegmentAnchors.right}) + 1;
constexpr std::size_t kSegmentBodyChildren = std::max(names::kRightPopPiece, names::kLeftPopPiece) + 1;
// The highest index plus one: anchors at children 4 and 5 ask for six children.
constexpr std::size_t kBareCarChildren =
    std::max(names::kBareCarAnchors.left, names::kBareCarAnchors.right) + 1;

void checkSegment(const slide& car, std::size_t k, Problems& problems) {
  const std::string where = car.object().path() + ": carbody[" + std::to_string(k) + "]";
  const SceneObject* seg = car.carbody[k];
  if (!seg) {
    problems.push_back(where + " is empty");
    return;
  }
  // Counts over the whole list, so a segment listed twice is reported once for each of its two
  // slots.
  if (std::count(car.carbody.begin(), car.carbody.end(), seg) > 1)
    problems.push_back(where + " (" + seg->path() + ") is listed more than once");
  needChildren(*seg, kSegmentChildren, "the body as child 0, the anchors as children 3 and 4", problems);
  const SceneObject* body = seg->child(0);
  if (!body) return;
  // Either follower will do, because bodyfol sits in their shared base; follow1 is taken when both
  // are present.
  const SegmentFollower* popper = body->getComponent<follow1>();
  if (!popper) popper = body->getComponent<follow2>();
  if (!popper) {
    problem(problems, *body, "a segment body needs a follow1 or a follow2");
    return;
  }
  needSet(*popper, {{"bodyfol", popper->bodyfol}}, problems);
  needChildren(*body, kSegmentBodyChildren, "the pop pieces as children 2 and 3", problems);
}

void checkRear(const slide& car, Problems& problems) {
  const std::string where = car.object().path();
  if (!car.rear) {
    if (car.rearon) problems.push_back(where + ": rearon is set without a rear part, so it never moves");
    return;
  }
  const SceneObject& tail = *car.rear;
  need<rearback>(tail, problems);
  needChildren(tail, 2, "two followstatic wheels", problems);
  // The second bound keeps a tail with a single child from being read past its end, while that
  // child is still checked.
  for (std::size_t c = 0; c < 2 && c < tail.childCount(); ++c) need<followstatic>(*tail.child(c), problems);
  if (!car.rearon) {
    problems.push_back(where + ": a car with a rear part needs rearon (the piece with a rear)");
  } else if (const rear* piece = need<rear>(*car.rearon, problems)) {
    needSet(*piece, {{"body", piece->body}}, problems);
  }
  if (!car.body) problems.push_back(where + ": a car with a rear part needs its body");
}

void checkCar(const slide& car, Problems& problems) {
  const std::string where = car.object().path();
  needChildren(car.object(), kBareCarChildren, "the bare car's anchors as children 4 and 5", problems);
  // Since i is a count and not an index, it may equal the list's size: with 5 segments, 0 to 5
  // pass, while -1 and 6 are reported.
  if (car.i < 0 || static_cast<std::size_t>(car.i) > car.carbody.size())
    problems.push_back(where + ": i is " + std::to_string(car.i) + ", but carbody holds " +
                       std::to_string(car.carbody.size()) + " segments");
  for (std::size_t k = 0; k < car.carbody.size(); ++k) checkSegment(car, k, problems);
  checkRear(car, problems);
}

}  // namespace

void checkSegmentLayout(const World& scene, Problems& problems) {
  scene.forEachObject([&](SceneObject& o) {
    if (const slide* car = o.getComponent<slide>()) checkCar(*car, problems);
  });
}

}  // namespace axle
