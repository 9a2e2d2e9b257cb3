// Taps on UI buttons. The element drawn on top at the tapped point takes the tap, as on a
// phone: a button (or an image or slider inside a button) presses that button; an image or
// slider covering a button shields it. Texts, images and sliders with colour alpha 0, and
// disabled buttons whose disabled look is clear, let taps through. An enabled button takes
// taps also when its own colour is clear (a clear button over an image is the usual make-up);
// a visibly disabled one takes the tap and does nothing.
//
// The window presses the button when the pointer goes down on it, between frames, through
// UiButton::press() - the same call a session script's `press` makes. The raw pointer the
// game reads for steering is left as it is.
#pragma once

#include "platform/math.h"
#include "platform/pointer.h"

namespace axle {

class UiButton;
class World;

// The button a tap at this canvas point would press, or nullptr.
UiButton* buttonAt(const World& world, Vec2 canvas);

// Presses the button under a pointer that went down this frame; returns whether an operation ran.
bool routeTap(const World& world, const Pointer& pointer);

}  // namespace axle
