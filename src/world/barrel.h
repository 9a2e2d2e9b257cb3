// A barrel prop: it only marks the object; the scene gives it its look and colliders.
#pragma once

#include "platform/component.h"

namespace axle {

class barrel : public Component {
  AXLE_COMPONENT(barrel)
};

}  // namespace axle
