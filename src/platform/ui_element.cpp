/*
 * Works out a canvas rectangle by recursion: the nearest UI ancestor resolves its own rectangle
 * first, and the full canvas ends the chain.
 */
#include "platform/ui_element.h"

#include "platform/pointer.h"
#include "platform/scene_object.h"

namespace axle {

Rect UiElement::canvasRect() const {
  Rect parent{0, 0, kCanvasWidth, kCanvasHeight};
  if (SceneObject* p = object().parent())
    if (auto* ui = p->getComponentInParent<UiElement>(true)) parent = ui->canvasRect();
  // With the default fields directly on the canvas, cx is 0.5 * 1080 = 540 and x becomes 540 - 100
  // = 440.
  const float cx = parent.x + anchor.x * parent.width + offset.x;
  const float cy = parent.y + anchor.y * parent.height + offset.y;
  return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

}  // namespace axle
