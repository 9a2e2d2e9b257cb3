#include "platform/collider.h"

#include "platform/fields.h"

namespace axle {

void Collider::describeCollider(FieldVisitor& v) {
  v.field("isTrigger", isTrigger);
  v.field("center", center);
}

}  // namespace axle
