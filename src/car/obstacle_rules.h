// The car's contact rules for the track: gates ("pass"), tire pickups, blocks, deadly volumes,
// nitro, speed zones and boost pads. Each returns whether the contact's tag was one of its own.
#pragma once

#include "platform/contact.h"

namespace axle {

class slide;

class ObstacleRules {
 public:
  static bool triggerEnter(slide& car, const Contact& c);
  static bool triggerStay(slide& car, const Contact& c);
  static bool triggerExit(slide& car, const Contact& c);
  static bool collisionEnter(slide& car, const Contact& c);
  // A wheel hit: the right wheel's effect, then the left's, unless the right one still plays.
  static void wheelHit(slide& car);
  // The end of a boost pad's boost, 2 s after it started.
  static void speedoff(slide& car);
};

}  // namespace axle
