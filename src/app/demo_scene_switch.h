// Demo: loads scene `next` `after` seconds into the scene, or at once when its button
// operation `switchnow` is pressed, and reports "demo_switch" with {"to": next}.
#pragma once

#include "platform/event_params.h"
#include "platform/fields.h"

namespace axle {

class DemoSceneSwitch : public Component {
  AXLE_COMPONENT(DemoSceneSwitch)
 public:
  float after = 1.0f;  // zero or less: only the button switches
  int next = 1;
  int requests = 0;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void switchnow();

 private:
  EventParams params_;
};

}  // namespace axle
