// What `axle levels check` verifies for the player's car anatomy: every segment in `carbody`
// has a popping body follower on child 0 (with the pop pieces as its children 2 and 3) and the
// anchors as children 3 and 4; the car has its bare anchors as children 4 and 5; `i` is a
// count of segments; and a rear part has its rearback and two followstatic wheels and comes
// with a second rear piece on `rearon`.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkSegmentLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
