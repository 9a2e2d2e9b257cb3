#include "car/obstacle_rules.h"

#include "car/slide.h"
#include "platform/particle_effect.h"

namespace axle {

bool ObstacleRules::triggerEnter(slide&, const Contact&) { return false; }
bool ObstacleRules::triggerStay(slide&, const Contact&) { return false; }
bool ObstacleRules::triggerExit(slide&, const Contact&) { return false; }
bool ObstacleRules::collisionEnter(slide&, const Contact&) { return false; }

void ObstacleRules::wheelHit(slide& car) {
  if (!car.rwp || car.rwp->isPlaying()) return;
  car.rwp->play();
  if (car.lwp) car.lwp->play();
}

void ObstacleRules::speedoff(slide& car) {
  car.speedon = false;
  car.speed = car.speedf;
}

}  // namespace axle
