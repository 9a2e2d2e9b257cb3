// A track spinner: a fixed turn about its local z axis every frame, so its speed follows the frame rate.
#pragma once

#include "platform/component.h"

namespace axle {

class rot : public Component {
  AXLE_COMPONENT(rot)
 public:
  void frame() override;
};

}  // namespace axle
