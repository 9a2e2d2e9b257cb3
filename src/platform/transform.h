// Position, rotation and scale of a scene object, local to its parent, with world-space views.
// World values are computed from the parent chain and remembered until this transform's local
// values, its parent or any ancestor's pose change: a change marks the remembered poses below it
// stale at once, so a parent moved by physics or game code is seen at once by its children and
// a read of an unchanged pose costs no walk up the chain. A pose recomputed under a parent that
// only moved (its rotation and scale the same to the bit) reuses the rotated offset, rotation
// and scale worked out last time, so a car driving straight pays three additions per piece.
#pragma once

#include <cstdint>
#include <cstring>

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
    Vec3 localPoint(Vec3 world) const { return divide(rotation.inverse() * (world - position), scale); }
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
  Vec3 localEulerAngles() const {
    if (!localEulerKnown_) workOutLocalEuler();
    return localEuler_;
  }
  // Writing the value already there changes nothing: the poses below stay remembered and
  // physics sees no move (the game rewrites many resting pieces every frame). Inline, like the
  // world views: the hooks that place pieces call them every frame.
  void setLocalPosition(Vec3 p) {
    if (same(p, localPosition_)) return;
    localPosition_ = p;
    reuse_ &= ~kOffset;
    changed();
  }
  void setLocalRotation(Quat q) {
    const Quat n = normalized(q);
    if (same(n, localRotation_)) return;
    localRotation_ = n;
    localEulerKnown_ = false;
    reuse_ &= ~kRotation;
    changed();
  }
  void setLocalScale(Vec3 s) {
    if (same(s, localScale_)) return;
    localScale_ = s;
    reuse_ &= ~kScale;
    changed();
  }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

  Vec3 position() const { return worldPose().position; }
  Quat rotation() const { return worldPose().rotation; }
  // Scale in world space, ignoring the skew a rotated non-uniform parent would add.
  Vec3 lossyScale() const { return worldPose().scale; }
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  // Position, rotation and lossy scale in one.
  const Pose& pose() const { return worldPose(); }
  void setPosition(Vec3 world) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world); }
  void setRotation(Quat world) {
    setLocalRotation(parent_ ? parent_->worldPose().localRotation(world) : world);
  }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  // The parent's transform, nullptr for a root.
  const Transform* parentTransform() const { return parent_; }

  Vec3 transformPoint(Vec3 local) const {
    const Pose& w = worldPose();
    return w.position + w.rotation * scale(w.scale, local);
  }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldPose().localPoint(world); }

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
  void parentChanged(const Transform* parent) {
    parent_ = parent;
    forgetPose();
  }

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
  const Pose& worldPose() const {
    if (!poseKnown_) computePose();
    return pose_;
  }
  void computePose() const;
  void workOutLocalEuler() const;
  void changed() {
    ++changes_;
    if (watchedIn_ && !reported_) reportChange();
    forgetPose();
  }
  void reportChange() const;
  // Marks this pose and every remembered one below it stale. A stale pose has only stale ones
  // below it (a pose is remembered only after its parent's), so the walk stops there.
  void forgetPose() {
    if (poseKnown_) forgetKnownPose();
  }
  void forgetKnownPose();

  // Bit for bit, so a write of -0 over 0 still counts as a change.
  template <class T>
  static bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  // a / b by component, 0 where b is 0. The three quotients are taken side by side and the
  // ones over 0 cleared: each is the one division it would be alone, without a branch each.
  static Vec3 divide(Vec3 a, Vec3 b) {
    using Floats = float __attribute__((vector_size(16)));
    using Bits = std::int32_t __attribute__((vector_size(16)));
    const Floats n{a.x, a.y, a.z, 0.0f};
    const Floats d{b.x, b.y, b.z, 1.0f};
    const Floats q = reinterpret_cast<Floats>(reinterpret_cast<Bits>(n / d) & (d != 0.0f));
    return {q[0], q[1], q[2]};
  }

  // What the last recomputation below a parent may hand on to the next one.
  enum Reuse : std::uint8_t { kOffset = 1, kRotation = 2, kScale = 4 };

  SceneObject& owner_;
  const Transform* parent_ = nullptr;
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
  // The parent's rotation and scale the last recomputation saw, the local position turned and
  // scaled by them, and which of that offset, pose_.rotation and pose_.scale still stand for
  // these and the local values (a local change takes its part back).
  mutable Quat seenUpRotation_{};
  mutable Vec3 seenUpScale_{};
  mutable Vec3 offset_{};
  mutable std::uint8_t reuse_ = 0;
};

}  // namespace axle
