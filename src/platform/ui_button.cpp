/*
 * Describes the button's fields, accepting a component of any type as target, and runs the bound
 * call on a press.
 */
#include "platform/ui_button.h"

namespace axle {

namespace {
ComponentKind anyComponent() {
  return {"Component", [](const Component*) { return true; }};
}
}  // namespace

void UiButton::describe(FieldVisitor& v) {
  describeRect(v);
  v.componentField("target", target, anyComponent());
  v.field("operation", operation);
  v.field("color", color);
  v.field("disabledColor", disabledColor);
}

bool UiButton::press() {
  // An unbound button returns false here, since calling an empty std::function throws.
  if (!isActiveAndEnabled() || !call_) return false;
  call_();
  return true;
}

}  // namespace axle
