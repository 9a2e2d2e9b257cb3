/*
 * Activates one random child of its object on load, leaving the others as they are.
 */
#include "world/randomopponent.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

void randomopponent::loaded() {
  const int r = rt().randomRange(0, kLooks);
  if (object().childCount() < static_cast<std::size_t>(kLooks)) return;
  object().child(static_cast<std::size_t>(r))->setActive(true);
}

}  // namespace axle
