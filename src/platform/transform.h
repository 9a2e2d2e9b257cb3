// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// World values are computed from the parent chain and remembered until this transform's local
// values, its parent or any ancestor's pose change: a change marks the remembered poses below it
// stale at once, so a parent moved by physics or game code is seen at once by its children and
// a read of an unchanged pose costs no walk up the chain.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace axle {

class SceneObject;

class Transform {
 public:
  // A world pose, as the transforms below it see it.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    // The local position and rotation, below this pose, of a world point and rotation: the
    // sums of setPosition and setRotation, so a pose kept aside places a child as the live
    // one would.
    Vec3 localPoint(Vec3 world) const;
    Quat localRotation(Quat world) const { return rotation.inverse() * world; }
  };

  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  // Remembered until the local rotation changes: pieces easing toward each other read their
  // own and their leader's every step.
  Vec3 localEulerAngles() const;
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  // Scale in world space, ignoring the skew a rotated non-uniform parent would add.
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  // Position, rotation and lossy scale in one.
  const Pose& pose() const { return worldPose(); }
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  // The parent's transform, nullptr for a root.
  const Transform* parentTransform() const;

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Grows on every change of this transform's own local values (a write of the value already
  // there is none); physics compares it to notice poses set by game code.
  std::uint64_t changeCount() const { return changes_; }

  // Names the world pose now seen (recomputing it when stale): it differs whenever the pose may
  // have changed since, and is never shared by two transforms of a thread, so code that
  // remembers it can skip work whose inputs did not move.
  std::uint64_t poseVersion() const {
    worldPose();
    return poseVersion_;
  }

  // The owner was moved to another parent (or none): the remembered poses here and below are
  // stale.
  void parentChanged() { forgetPose(); }

  // Until the owner's world starts another watch (World::startWatch), this transform's first
  // change after each watch() or report goes into the world's list of watched changes.
  void watch(std::uint64_t watchNumber) const {
    watchedIn_ = watchNumber;
    reported_ = false;
  }
  // The list of watched changes was read: report the next change again.
  void changeSeen() const { reported_ = false; }

 private:
  // The pose, recomputed only when something up the chain changed.
  const Pose& worldPose() const;
  void computePose() const;
  void changed();
  void reportChange() const;
  // Marks this pose and every remembered one below it stale. A stale pose has only stale ones
  // below it (a pose is remembered only after its parent's), so the walk stops there.
  void forgetPose();

  SceneObject& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  std::uint64_t changes_ = 0;
  // Bookkeeping of the watch, not the transform's value.
  mutable std::uint64_t watchedIn_ = 0;  // the watch of its world it was listed in; 0: never
  mutable bool reported_ = false;
  mutable Pose pose_{};
  mutable bool poseKnown_ = false;
  mutable bool localEulerKnown_ = false;
  mutable Vec3 localEuler_{};
  mutable std::uint64_t poseVersion_ = 0;
};

}  // namespace axle
