#include "render/button_clicks.h"

#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "render/ui_walk.h"

namespace axle {

namespace {

// Whether a drawn element stops taps at its rectangle.
bool catchesTaps(const UiElement& element) {
  if (auto* image = dynamic_cast<const UiImage*>(&element)) return image->color.a > 0;
  if (auto* slider = dynamic_cast<const UiSlider*>(&element)) return slider->color.a > 0;
  if (auto* button = dynamic_cast<const UiButton*>(&element))
    // An enabled button is a tap area even when its own colour is clear (the usual button over
    // an image); a disabled one only where its disabled look shows.
    return button->enabled() || button->disabledColor.a > 0;
  return false;  // texts
}

}  // namespace

UiButton* buttonAt(const World& world, Vec2 canvas) {
  const UiElement* top = nullptr;
  forEachDrawnUi(world, [&](const UiElement& element) {
    if (catchesTaps(element) && element.canvasRect().contains(canvas)) top = &element;
  });
  if (!top) return nullptr;
  // Labels and icons inside a button pass the tap to it.
  return top->object().getComponentInParent<UiButton>(true);
}

bool routeTap(const World& world, const Pointer& pointer) {
  if (!pointer.pressed) return false;
  UiButton* button = buttonAt(world, pointer.position);
  return button && button->press();
}

}  // namespace axle
