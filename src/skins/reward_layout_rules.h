// What `axle levels check` verifies for the reward popup and the skin shop: the popup is
// child 0 of "rewardcamera" with the seven showcases under that object's child 1, shown at
// load (it hides itself), with its claim button set and buttons for claim and decline; the
// shop has its six skin buttons under child 4, its gem label and buttons for purchase and
// close.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkRewardAndShopLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
