// The car's contact rules behind the finish: "boblock" blocks, coin gates, gems, the chest and
// the chest ramp. Each returns whether the contact's tag was one of its own.
//
// Coin gates and gems fill the finish chest's gem count; a "boblock" costs a segment, or ends
// the run as a win that opens the chest. The chest is reached through the car's `chestepic`;
// when the car has not found it yet the rules look it up then, and a level without a chest
// keeps everything but the chest's part.
#pragma once

#include "platform/contact.h"

namespace axle {

class FinishChest;
class slide;

class EndBonusRules {
 public:
  static bool triggerEnter(slide& car, const Contact& c);
  static bool collisionEnter(slide& car, const Contact& c);

 private:
  static void boblockTrigger(slide& car, const Contact& c);
  static void boblockSolid(slide& car, const Contact& c);
  static void coinpass(slide& car);
  static void gempass(slide& car, const Contact& c);
  static void chest(slide& car, const Contact& c);
  static void chestramp(slide& car);
  // The run ends as a win: the car blows up its wheels and the chest decides.
  static void chestWin(slide& car);
  static void hitBoblock(slide& car, const Contact& c);
  static void endRace(slide& car);
  static FinishChest* finishChest(slide& car);
};

}  // namespace axle
