#include "world/rotate.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "shared/race_flags.h"
#include "world/far_from_play.h"
#include "world/turn.h"

namespace axle {

void rotate::describe(FieldVisitor& v) { v.field("startp", startp); }

void rotate::creation() { flags_ = raceFlags(rt()); }

void rotate::physicsStep() {
  if (flags_ && flags_->end) {
    makeOwedTurns();
    return;
  }
  if (farFromPlay(rt(), transform().position())) {
    ++owed_;
    if (!named_) rt().leftUndone(*this);
    named_ = true;
    return;
  }
  makeOwedTurns();
  turnAboutLocalAxes(transform(), startp);
}

void rotate::catchUp() {
  named_ = false;
  makeOwedTurns();
}

// The same products as turning once a step, rounded the same way: the result is bit for bit
// the one the steps would have left.
void rotate::makeOwedTurns() {
  if (owed_ == 0) return;
  Transform& t = transform();
  const Quat turn = Quat::euler(startp);
  Quat turned = t.localRotation();
  for (; owed_ > 1; --owed_) turned = normalized(turned * turn);
  owed_ = 0;
  t.setLocalRotation(turned * turn);
}

}  // namespace axle
