/*
 * Turns its object by 0.1 degrees per frame, 6 degrees a second at 60 frames.
 */
#include "world/rotateui.h"

#include "world/turn.h"

namespace axle {

void rotateui::frame() { turnAboutLocalAxes(transform(), {0, 0, 0.1f}); }

}  // namespace axle
