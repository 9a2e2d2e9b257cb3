/*
 * Checks once, at creation, whether its object has a MeshRenderer and derives the height offset
 * from that.
 */
#include "car/follow1.h"

#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"

namespace axle {

void follow1::creation() {
  SegmentFollower::creation();
  hasRenderer_ = object().getComponent<MeshRenderer>() != nullptr;
}

float follow1::heightOffset() const { return hasRenderer_ ? 0.0f : 0.5f; }

}  // namespace axle
