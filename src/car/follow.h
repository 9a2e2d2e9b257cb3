// A trailing wheel: each physics step it moves its world x toward where `wheelfol` was three
// samples ago, so a chain of wheels snakes after the car's sideways spread. A leader standing
// still adds no samples, and the follower waits for it to move again.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class follow : public Component {
  AXLE_COMPONENT(follow)
 public:
  follow();

  void describe(FieldVisitor& v) override;
  void physicsStep() override;

 private:
  std::vector<Vec3> storedPositions;  // recent world positions of wheelfol, oldest first
  SceneObject* wheelfol = nullptr;
};

}  // namespace axle
