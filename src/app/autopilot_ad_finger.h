// The computer player's finger on a full-screen ad in the window: once the countdown has run
// out and its reaction time has passed, it taps the overlay's close button, as a player waiting
// for the reward does. The tap goes through the overlay's own hit test, so it closes the ad
// exactly as the player's would (and a recording notes it the same way).
#pragma once

#include "render/ad_overlay.h"

namespace axle {

class AutopilotAdFinger {
 public:
  AutopilotAdFinger(AdScreen& screen, float reaction);
  // Before each frame, at unscaled engine time `now`; true when it tapped.
  bool beforeFrame(float now);

 private:
  AdScreen& screen_;
  AdOverlay overlay_;
  float reaction_;
};

}  // namespace axle
