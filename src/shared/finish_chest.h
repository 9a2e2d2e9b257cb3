// The finish chest as the car and the payout screen see it: the end-bonus gems the car fills
// it with, and the call that ends the car's run on it. What the player sees next is the
// chest's own business (skins/openchestcoin).
#pragma once

#include <cstdint>

namespace axle {

class FinishChest {
 public:
  std::int32_t gem = 0;  // end-bonus gems collected behind the finish

  // The car's end-bonus run ended: decide what the player sees next.
  virtual void winsoon() = 0;

 protected:
  ~FinishChest() = default;
};

}  // namespace axle
