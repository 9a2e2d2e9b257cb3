/*
 * Turns its object by -4 degrees per frame, 240 degrees a second at 60 frames.
 */
#include "world/rot.h"

#include "world/turn.h"

namespace axle {

void rot::frame() { turnAboutLocalAxes(transform(), {0, 0, -4}); }

}  // namespace axle
