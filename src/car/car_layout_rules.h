// What `axle levels check` verifies for the player car: each car variant under "MainCar"
// carries `slide` with a dynamic RigidBody, its children in the fixed order (body, rw, lw,
// eyetarget, two anchors, the collider tagged "Player"), colliders on both wheels, every
// reference the car uses set; and the scene objects the car looks up: "winbase" ahead of the
// car, "slider" (UiSlider), "islider" (UiImage), "lose" (UiButton) and the popups "popreward"
// and "popreward1", each with a UiText and an Animator that has a state "scale".
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkCarLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
