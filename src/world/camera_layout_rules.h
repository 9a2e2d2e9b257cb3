// What `axle levels check` verifies for the chase camera: one active object tagged
// "MainCamera" carrying a Camera and cameramovement, and an active "wind" particle effect.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkChaseCameraLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
