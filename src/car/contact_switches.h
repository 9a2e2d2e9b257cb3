// Null-safe switches the car's contact rules throw on the pieces they touch: an obstacle may lack
// the collider or renderer a rule turns off.
#pragma once

#include "platform/scene_object.h"

namespace axle {

template <class T>
void disableComponent(SceneObject* o) {
  if (!o) return;
  if (T* c = o->getComponent<T>()) c->setEnabled(false);
}

}  // namespace axle
