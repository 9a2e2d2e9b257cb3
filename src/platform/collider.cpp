/*
 * Setters count a change without comparing values, so even setting the same value again makes
 * physics look at colliders once more.
 */
#include "platform/collider.h"

#include "platform/fields.h"

namespace axle {

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  changed();
}

void Collider::setCenter(Vec3 center) {
  center_ = center;
  changed();
}

void Collider::describe(FieldVisitor& v) {
  v.field("isTrigger", isTrigger_);
  v.field("center", center_);
  describeShape(v);
  changed();
}

}  // namespace axle
