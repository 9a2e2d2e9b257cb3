// The pop of a gate the player passed: once `goscale` is set, child 1 shows and grows to 1.25
// times its resting scale, then shrinks back and stays there. `goscale` is never cleared, so
// the shrink step keeps running at rest for the rest of the scene. Without a child 1 it does
// nothing.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class SceneObject;

class scaler : public Component {
  AXLE_COMPONENT(scaler)
 private:
  Vec3 scalef{};   // child 1's resting scale
  Vec3 scalef1{};  // its peak

 public:
  bool goscale = false;  // set by the player's car passing a "pass" gate below this object

 private:
  bool one = false;  // the growing phase is done

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  SceneObject* pop_ = nullptr;  // child 1, found at creation
};

}  // namespace axle
