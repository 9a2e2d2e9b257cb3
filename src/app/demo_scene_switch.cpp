/*
 * Both the timer set at creation and the button operation end in switchnow, which counts the
 * request and reports the event before asking for the next scene.
 */
#include "app/demo_scene_switch.h"

#include "platform/analytics.h"
#include "platform/runtime.h"

namespace axle {

void DemoSceneSwitch::describe(FieldVisitor& v) {
  v.field("after", after);
  v.field("next", next);
  v.field("requests", requests);
  v.operation("switchnow", this, &DemoSceneSwitch::switchnow);
}

void DemoSceneSwitch::creation() {
  if (after > 0) invokeLater(&DemoSceneSwitch::switchnow, after);
}

void DemoSceneSwitch::switchnow() {
  ++requests;
  params_.set("to", next);
  rt().analytics().report("demo_switch", params_);
  rt().loadScene(next);
}

}  // namespace axle
