// What `axle levels check` verifies for skin selection: "MainCar" with carselect and eight
// inactive car variants as its first children, each with a visible body and an "eyetarget";
// one activeselect; and the six shop buttons bound to select1..select7 (no select5) as the
// children 0..5 of the shop panel's child 4.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkSkinLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
