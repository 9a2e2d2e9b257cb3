// The car's contact rules behind the finish: "boblock" blocks, coin gates, gems, the chest and
// the chest ramp. Each returns whether the contact's tag was one of its own.
#pragma once

#include "platform/contact.h"

namespace axle {

class slide;

class EndBonusRules {
 public:
  static bool triggerEnter(slide& car, const Contact& c);
  static bool collisionEnter(slide& car, const Contact& c);
};

}  // namespace axle
