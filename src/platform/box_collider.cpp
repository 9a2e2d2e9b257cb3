/*
 * Reports each new box size as a collider change, so physics looks again.
 */
#include "platform/box_collider.h"

#include "platform/fields.h"

namespace axle {

void BoxCollider::setSize(Vec3 size) {
  size_ = size;
  changed();
}

void BoxCollider::describeShape(FieldVisitor& v) { v.field("size", size_); }

}  // namespace axle
