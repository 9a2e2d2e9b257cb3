/*
 * Finds which UI element a tap lands on and presses the button it belongs to. The hit test walks
 * the drawn elements from bottom to top, and tapUi() and buttonAt() both rest on its result.
 */
#include "engine/ui_taps.h"

#include "engine/ui_walk.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace axle {

namespace {

// Whether a drawn element stops taps at its rectangle.
bool catchesTaps(const UiElement& element) {
  if (auto* image = dynamic_cast<const UiImage*>(&element)) return image->color.a > 0;
  if (auto* slider = dynamic_cast<const UiSlider*>(&element)) return slider->color.a > 0;
  if (auto* button = dynamic_cast<const UiButton*>(&element))
    return button->enabled() || button->disabledColor.a > 0;
  return false;  // texts
}

}  // namespace

UiHit uiHitAt(const World& world, Vec2 canvas) {
  UiHit hit;
  forEachDrawnUi(world, [&](const UiElement& element) {
    // No early exit: each later match lies above the one before, so the last one standing is the
    // topmost.
    if (catchesTaps(element) && element.canvasRect().contains(canvas)) hit.top = &element;
  });
  // Labels and icons inside a button pass the tap to it.
  if (hit.top) hit.button = hit.top->object().getComponentInParent<UiButton>(true);
  return hit;
}

bool tapUi(const World& world, Vec2 canvas) {
  UiButton* button = buttonAt(world, canvas);
  // False both when no button is hit and when press() reports false.
  return button && button->press();
}

std::string describeUi(const UiElement& element) {
  std::string line(element.typeName());
  if (!element.enabled()) line = "disabled " + line;
  return line + " on \"" + element.object().path() + "\"";
}

}  // namespace axle
