// Picks the opponent's look: when loaded it activates one of the first four children of its
// object (the four looks), drawn uniformly. With fewer than four children it activates none,
// rather than reaching for a look that is not there.
#pragma once

#include "platform/component.h"

namespace axle {

class randomopponent : public Component {
  AXLE_COMPONENT(randomopponent)
 public:
  static constexpr int kLooks = 4;

  void loaded() override;
};

}  // namespace axle
