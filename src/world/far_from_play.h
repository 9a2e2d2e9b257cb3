// Whether a point on the track is out of the play: nothing can see it and nothing can touch it.
// The track runs along +z and the main camera looks down it, so a point is out of the play when
// it lies behind the main camera and behind every rigid body by more than a margin, or farther
// ahead than the camera draws and than any rigid body by the same margin. Props out of the play
// may leave their work until they are back in it, as long as what they show then is the same.
#pragma once

#include "platform/math.h"

namespace axle {

class Runtime;

// Measured once a frame for all who ask (the rigid bodies listed once per tree).
bool farFromPlay(Runtime& rt, Vec3 point);

}  // namespace axle
