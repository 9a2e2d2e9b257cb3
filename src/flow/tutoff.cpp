/*
 * Polls the pointer from the frame hook, so the hint goes in the frame that sees the press.
 */
#include "flow/tutoff.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

void tutoff::describe(FieldVisitor& v) { v.field("one", one); }

void tutoff::frame() {
  if (rt().pointer().pressed) object().setActive(false);
}

}  // namespace axle
