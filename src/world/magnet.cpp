#include "world/magnet.h"

#include "platform/box_collider.h"
#include "platform/fields.h"
#include "platform/scene_object.h"
#include "shared/scene_names.h"

namespace axle {

void magnet::describe(FieldVisitor& v) { v.field("car", car); }

void magnet::triggerEnter(const Contact& c) {
  if (one) return;
  one = true;  // whoever comes first uses it up, player or not
  if (!c.compareTag(tags::kPlayer)) return;
  if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(false);
  car = c.otherObject ? c.otherObject->parent() : nullptr;
  object().setActive(false);
}

}  // namespace axle
