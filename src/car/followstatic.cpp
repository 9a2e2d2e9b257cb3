/*
 * Copies the world x of `follow` with zero offset each frame, skipped while the memo reports no
 * change.
 */
#include "car/followstatic.h"

#include "car/copy_x.h"
#include "platform/fields.h"
#include "platform/scene_object.h"

namespace axle {

void followstatic::describe(FieldVisitor& v) { v.field("follow", follow); }

void followstatic::frame() { copyWorldX(transform(), follow, 0.0f, memo_); }

}  // namespace axle
