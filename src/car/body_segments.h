// The car's extra body segments: gaining one (a tire or the extra-wheel reward), dropping the
// last one (a block), and the walk that hides the segments not in use.
#pragma once

#include "platform/routine.h"

namespace axle {

class slide;

class BodySegments {
 public:
  static void gain(slide& car);
  // Room, before the race, in the child lists the rear parts are moved into (each segment and
  // its body, and the car's own), so a gain or a drop mid-race allocates nothing.
  static void makeRoom(slide& car);
  // How the dropped segment disappears depends on the rule that dropped it.
  enum class Drop { TriggerBlock, SolidBlock, EndBonusBlock };
  static void drop(slide& car, Drop how);
  static void extrawheel(slide& car);
  static Routine cubecheck(slide& car);
};

}  // namespace axle
