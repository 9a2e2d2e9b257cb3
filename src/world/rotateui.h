// A slow UI spinner: a fixed turn about its local z axis every frame, so its speed follows the frame rate.
#pragma once

#include "platform/component.h"

namespace axle {

class rotateui : public Component {
  AXLE_COMPONENT(rotateui)
 public:
  void frame() override;
};

}  // namespace axle
