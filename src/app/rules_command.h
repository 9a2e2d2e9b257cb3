// `axle rules`: the car's rules in numbers (car/car_rules.h) as one JSON object, for tools that
// must agree with the game, such as the level generator (scripts/levelgen/layout.py).
#pragma once

#include <string>

namespace axle {

std::string rulesJson();
int runRules();

}  // namespace axle
