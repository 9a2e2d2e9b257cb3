// What `axle levels check` verifies for the gem payout: one `diamonds` on the object named
// "diamonds", shown when the scene loads (its creation fills the "level_finish" map), with
// its target point and meter set, 1 to 19 shown icons tagged "diamond", and its buttons, when
// set, bound to its own collect and three-times operations.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkPayoutLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
