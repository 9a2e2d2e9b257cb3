// Taps on UI buttons, decided on the game's own state (no window needed), so the window and
// headless runs press the same buttons for the same pointer. The element drawn on top at the
// tapped point takes the tap, as on a phone:
//   - a button, or an image or slider inside a button (a descendant of the button's object),
//     presses that button;
//   - an enabled button takes taps also where its own colour is clear (a clear button over an
//     image is the usual make-up); a visibly disabled one takes the tap and does nothing;
//   - an image or slider covering a button shields it;
//   - texts, images and sliders with colour alpha 0, and disabled buttons whose disabled look
//     is clear, let the tap through.
// The engine presses the button in the frame the pointer goes down, right after sampling it.
#pragma once

#include <string>

#include "platform/math.h"

namespace axle {

class UiButton;
class UiElement;
class World;

struct UiHit {
  const UiElement* top = nullptr;  // the element that takes a tap here, or nullptr
  UiButton* button = nullptr;      // the button that tap presses, or nullptr
};

// What a tap at this canvas point meets.
UiHit uiHitAt(const World& world, Vec2 canvas);
// The button a tap at this canvas point would press, or nullptr.
inline UiButton* buttonAt(const World& world, Vec2 canvas) { return uiHitAt(world, canvas).button; }
// Presses the button under a tap at `canvas`; returns whether an operation ran.
bool tapUi(const World& world, Vec2 canvas);
// How error lines name an element: its type and object path, e.g. `UiImage on "hud/popup"`.
std::string describeUi(const UiElement& element);

}  // namespace axle
