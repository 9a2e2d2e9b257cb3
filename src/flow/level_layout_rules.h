// What `axle levels check` verifies for the level controller: one UIcheck whose editor
// references are all set, and the HUD layout its steps rely on (settings buttons as children
// 0 and 1, the meter's image/fill/text, the lose screen, the start button, "MainCar").
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkLevelControllerLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
