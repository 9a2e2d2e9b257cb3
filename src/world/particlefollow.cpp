/*
 * Hands copyWorldX its own transform, w and a 1.25 offset on each frame.
 */
#include "world/particlefollow.h"

#include "platform/fields.h"
#include "platform/scene_object.h"
#include "world/copy_x.h"

namespace axle {

void particlefollow::describe(FieldVisitor& v) { v.field("w", w); }

void particlefollow::frame() { copyWorldX(transform(), w, 1.25f); }

}  // namespace axle
