// What `axle levels check` verifies for the opponent car: one `slide1` with a rigid body, a
// collider tagged "enemy" below it, its wheels and body set, an editor segment count within its
// segments, each segment with the children the rear hand-over uses (0, 3 and 4), and, with a rear
// part, the bare car's anchors (children 4 and 5) and rear pieces that take the commands the
// opponent writes. Also the progress bar ("eslider" slider, "eislider" fill image), the four
// looks under `randomopponent`, each `amongchar` with an ornament and a mesh, and no
// "eyetarget" inside the opponent (the chase camera would take it for the player's).
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkOpponentLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
