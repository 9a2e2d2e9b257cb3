// The rear pieces' glide: straight toward a local target at 5 units per second.
#pragma once

#include "platform/math.h"

namespace axle {

class Transform;

// One frame of the glide; true once the local position equals the target.
bool glideToward(Transform& t, Vec3 target, float dt);

}  // namespace axle
