// A jiggle: each frame the object's local position, rotation and scale wobble about the pose
// it had at creation, each on its own sine phase. `power` scales all three; 0 pins the object
// to its base pose.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class OJig : public Component {
  AXLE_COMPONENT(OJig)
 public:
  float power = 0.1f;
  bool jigPosition = true;
  Vec3 positionJigAmount{0, 0, 0};
  float positionFrequency = 10;

 private:
  float positionTime = 0;

 public:
  bool jigRotation = true;
  Vec3 rotationJigAmount{0, 0, 0};  // degrees
  float rotationFrequency = 10;

 private:
  float rotationTime = 0;

 public:
  bool jigScale = true;
  Vec3 scaleJigAmount{0.1f, -0.1f, 0.1f};
  float scaleFrequency = 10;

 private:
  float scaleTime = 0;
  Vec3 basePosition{};
  Quat baseRotation{};
  Vec3 baseScale{};

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;
};

}  // namespace axle
