#include "platform/transform.h"

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

void Transform::workOutLocalEuler() const {
  localEuler_ = localRotation_.eulerAngles();
  localEulerKnown_ = true;
}

void Transform::reportChange() const {
  World* world = owner_.world();
  if (!world || world->watchNumber() != watchedIn_) return;
  reported_ = true;
  world->watchedChanges().push_back(this);
}

void Transform::forgetKnownPose() {
  poseKnown_ = false;
  for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i)->transform().forgetPose();
}

// The same sums as asking the parent for its position, rotation and scale separately; a part
// whose inputs are the same to the bit is the very result of the same sums.
void Transform::computePose() const {
  if (parent_) {
    const Pose& up = parent_->worldPose();
    if (!same(up.rotation, seenUpRotation_) || !same(up.scale, seenUpScale_)) {
      seenUpRotation_ = up.rotation;
      seenUpScale_ = up.scale;
      reuse_ = 0;
    }
    if (!(reuse_ & kOffset)) offset_ = up.rotation * scale(up.scale, localPosition_);
    pose_.position = up.position + offset_;
    if (!(reuse_ & kRotation)) pose_.rotation = normalized(up.rotation * localRotation_);
    if (!(reuse_ & kScale)) pose_.scale = scale(up.scale, localScale_);
    reuse_ = kOffset | kRotation | kScale;
  } else {
    pose_ = {localPosition_, localRotation_, localScale_};
    reuse_ = 0;  // pose_ no longer holds what a parent's sums gave
  }
  poseKnown_ = true;
  // Numbered across the thread's transforms, so one at a freed one's address never matches.
  thread_local std::uint64_t versions = 0;
  poseVersion_ = ++versions;
}

}  // namespace axle
