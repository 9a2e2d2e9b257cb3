// `axle rules`: the car's and the opponent's rules in numbers (car/car_rules.h,
// world/opponent_rules.h) as one JSON object; `axle names`: the names the game finds scene
// objects by, the tags it tells colliders apart by and a car's child places
// (shared/scene_names.h). For tools that must agree
// with the game, such as the level generator (scripts/levelgen/).
#pragma once

#include <string>

namespace axle {

std::string rulesJson();
int runRules();

std::string namesJson();
int runNames();

}  // namespace axle
