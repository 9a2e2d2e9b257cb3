// What `axle levels check` verifies for the finish chest and the end-bonus stretch: one
// openchestcoin on an active "chestepic" tagged "chest" with a solid collider and an animator
// that takes the trigger "chestopen"; the objects the chest looks up at creation ("levelcomp"
// with five children and the bonus text, "rewardcamera" with its camera, popup and seven
// showcases, "progression" with its meter), all active at load; "endbonus" with a child 0;
// and the colliders the end-bonus tags need.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkChestLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
