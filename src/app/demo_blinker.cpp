/*
 * An endless coroutine begun at creation waits before each flip, so the target keeps its initial
 * state for one interval; blinks rises even without a target.
 */
#include "app/demo_blinker.h"

#include "platform/scene_object.h"

namespace axle {

void DemoBlinker::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("interval", interval);
  v.field("blinks", blinks);
}

void DemoBlinker::creation() { startRoutine(blink()); }

Routine DemoBlinker::blink() {
  for (;;) {
    co_await seconds(interval);
    if (target) target->setActive(!target->activeSelf());
    ++blinks;
  }
}

}  // namespace axle
