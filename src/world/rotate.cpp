#include "world/rotate.h"

#include "platform/fields.h"
#include "shared/race_flags.h"
#include "world/turn.h"

namespace axle {

void rotate::describe(FieldVisitor& v) { v.field("startp", startp); }

void rotate::creation() { flags_ = raceFlags(rt()); }

void rotate::physicsStep() {
  if (flags_ && flags_->end) return;
  turnAboutLocalAxes(transform(), startp);
}

}  // namespace axle
