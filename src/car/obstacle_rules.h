// The car's contact rules for the track: gates ("pass"), tire pickups, blocks, deadly volumes,
// nitro, speed zones and boost pads. Each returns whether the contact's tag was one of its own.
// The rules only ever see one contact per other collider (slide filters them through
// CarContacts), so a gate, tire or block spanning both wheels acts once.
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
  // The end of a boost pad's boost, 2 s after it started.
  static void speedoff(slide& car);

  // Sparks at both wheels, unless the right one is still sparking.
  static void wheelHit(slide& car);
  // The run ends in an explosion and the wheels fly off (they are hidden).
  static void destroyed(slide& car);

 private:
  static void pass(slide& car, const Contact& c);
  static void tire(slide& car);
  static void dead(slide& car);
  static void nitro(slide& car, const Contact& c);
  static void speedZone(slide& car, const Contact& c);
  static void boostPad(slide& car, const Contact& c);
  // What a block does to the car, by trigger or by collision.
  enum class BlockKind { Trigger, Solid };
  static void blockHit(slide& car, const Contact& c, BlockKind kind);
};

}  // namespace axle
