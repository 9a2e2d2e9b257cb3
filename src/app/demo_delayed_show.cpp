/*
 * Schedules a single call at creation that activates the target and stamps the time; shownAt is
 * set even when there is no target.
 */
#include "app/demo_delayed_show.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

void DemoDelayedShow::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("delay", delay);
  v.field("shownAt", shownAt);
}

void DemoDelayedShow::creation() { invokeLater(&DemoDelayedShow::show, delay); }

void DemoDelayedShow::show() {
  if (target) target->setActive(true);
  shownAt = rt().time();
}

}  // namespace axle
