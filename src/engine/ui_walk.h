// The UI elements the window draws, in drawing order: scene order over active objects, and
// component order within an object, so later elements are drawn on top. A disabled button is
// drawn in its disabled look; other disabled elements are not drawn.
#pragma once

#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_element.h"
#include "platform/world.h"

namespace axle {

inline bool drawsUi(const UiElement& element) {
  return element.enabled() || element.typeName() == UiButton::kType;
}

template <class F>
void forEachDrawnUi(const SceneObject& object, F& visit) {
  if (!object.activeSelf()) return;
  for (const auto& c : object.components())
    if (auto* ui = dynamic_cast<UiElement*>(c.get()); ui && drawsUi(*ui)) visit(*ui);
  for (std::size_t i = 0; i < object.childCount(); ++i) forEachDrawnUi(*object.child(i), visit);
}

template <class F>
void forEachDrawnUi(const World& world, F&& visit) {
  for (const auto& root : world.roots()) forEachDrawnUi(*root, visit);
}

}  // namespace axle
