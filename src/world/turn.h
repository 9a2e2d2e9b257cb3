// Turning an object about its own axes, as the spinners do.
#pragma once

#include "platform/math.h"
#include "platform/transform.h"

namespace axle {

// Turns `t` by `degrees` about its local x, y and z axes (applied z, x, y).
inline void turnAboutLocalAxes(Transform& t, Vec3 degrees) {
  t.setLocalRotation(t.localRotation() * Quat::euler(degrees));
}

}  // namespace axle
