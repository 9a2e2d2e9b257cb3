// What `axle levels check` verifies for the track props: every `scaler` has the child 1 it pops,
// and every `mine` has the second child that holds the blast the opponent sets off.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkTrackPropsLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
