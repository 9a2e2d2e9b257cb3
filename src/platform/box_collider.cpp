#include "platform/box_collider.h"

#include "platform/fields.h"

namespace axle {

void BoxCollider::describe(FieldVisitor& v) {
  describeCollider(v);
  v.field("size", size);
}

}  // namespace axle
