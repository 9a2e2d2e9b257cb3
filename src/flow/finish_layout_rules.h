// What `axle levels check` verifies for the finish line: one `win` on an object with a trigger
// collider, ahead of "MainCar", with its effect set; the lose screen it shows ("lose": image,
// button, two children) and the end-bonus object whose child 0 it shows ("endbonus").
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkFinishLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
