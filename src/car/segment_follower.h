// What follow1 and follow2 share: a segment body that keeps to the car body's local height and
// pops when the player's car gains its segment.
//
// The pop (`scale` set): children 2 and 3 fly toward the segment's anchors (its children 3 and
// 4), the segment's renderers and wheel followers are switched on, and, on a car without a rear
// part, the body grows to (85, 90, 85) and settles at (68, 72, 90); then children 2 and 3 are
// switched off. With a rear part the pop ends in its first frame and the scale stays as it is.
// Only a follower under the player's car can pop: elsewhere a set `scale` is cleared.
#pragma once

#include "platform/component.h"

namespace axle {

class slide;

class SegmentFollower : public Component {
 public:
  SceneObject* bodyfol = nullptr;  // the body whose local height is followed
  bool scale = false;              // request for the pop

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

  // Ends a running pop where it is (the segment was dropped and must stay hidden).
  void stopPop();

 protected:
  // Added to bodyfol's local height to get this object's goal height.
  virtual float heightOffset() const = 0;

 private:
  void pop(float dt);
  void grow(float dt);
  void endPop();
  void followHeight(float dt);

  bool scale1 = false;    // growing is done
  bool scale2 = false;    // settling runs
  slide* car_ = nullptr;  // the player's car under this object's root, found at creation
};

}  // namespace axle
