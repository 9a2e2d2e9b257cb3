/*
 * Passes the state of a renderer on to another object, calling setActive only on a change; with no
 * renderer, that object is kept inactive.
 */
#include "world/amongchar.h"

#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"

namespace axle {

void amongchar::describe(FieldVisitor& v) { v.field("among", among); }

void amongchar::creation() { mesh_ = object().getComponent<MeshRenderer>(); }

void amongchar::frame() {
  if (!among) return;
  const bool shown = mesh_ && mesh_->enabled();
  if (among->activeSelf() != shown) among->setActive(shown);
}

}  // namespace axle
