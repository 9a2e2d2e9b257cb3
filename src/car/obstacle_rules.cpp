#include "car/obstacle_rules.h"

#include "car/slide.h"

namespace axle {

bool ObstacleRules::triggerEnter(slide&, const Contact&) { return false; }
bool ObstacleRules::triggerStay(slide&, const Contact&) { return false; }
bool ObstacleRules::triggerExit(slide&, const Contact&) { return false; }
bool ObstacleRules::collisionEnter(slide&, const Contact&) { return false; }

void ObstacleRules::speedoff(slide& car) {
  car.speedon = false;
  car.speed = car.speedf;
}

}  // namespace axle
