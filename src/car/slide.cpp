#include "car/slide.h"

#include "car/body_segments.h"
#include "car/end_bonus_rules.h"
#include "car/obstacle_rules.h"
#include "platform/fields.h"
#include "platform/particle_effect.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

slide::slide() = default;

void slide::describe(FieldVisitor& v) {
  v.field("carbody", carbody);
  v.field("i", i);
  v.field("rotatespeed", rotatespeed);
  v.field("speed", speed);
  v.field("rw", rw);
  v.field("lw", lw);
  v.field("body", body);
  v.field("m1", m1);
  v.field("m2", m2);
  v.field("wind", wind);
  v.field("wind1", wind1);
  v.field("rwp", rwp);
  v.field("lwp", lwp);
  v.field("trail", trail);
  v.field("trail1", trail1);
  v.field("coinp", coinp);
  v.field("coinp1", coinp1);
  v.field("firer", firer);
  v.field("firel", firel);
  v.field("expl", expl);
  v.field("speedf", speedf);
  v.field("win", win);
  v.field("rear", rear);
  v.field("rearon", rearon);
  v.field("nosus", nosus);
}

void slide::creation() {}

void slide::frame() {}

void slide::physicsStep() {}

// Contact dispatch: a tag names at most one rule, so the rule sets are asked in turn until one
// takes the contact. Each other collider is judged once, whichever of the car's colliders touched.
void slide::triggerEnter(const Contact& c) {
  if (!contacts_.enter(CarContacts::Kind::Trigger, c)) return;
  if (ObstacleRules::triggerEnter(*this, c)) return;
  EndBonusRules::triggerEnter(*this, c);
}

void slide::triggerStay(const Contact& c) {
  if (contacts_.stay(CarContacts::Kind::Trigger, c)) ObstacleRules::triggerStay(*this, c);
}

void slide::triggerExit(const Contact& c) {
  if (contacts_.exit(CarContacts::Kind::Trigger, c)) ObstacleRules::triggerExit(*this, c);
}

void slide::collisionEnter(const Contact& c) {
  if (!contacts_.enter(CarContacts::Kind::Solid, c)) return;
  if (ObstacleRules::collisionEnter(*this, c)) return;
  EndBonusRules::collisionEnter(*this, c);
}

void slide::collisionExit(const Contact& c) {
  if (!contacts_.exit(CarContacts::Kind::Solid, c)) return;
  // The ramp rule: the car flies along its nose for 4 s after leaving a ramp.
}

void slide::chestepicf() {}

void slide::extrawheel() { BodySegments::extrawheel(*this); }

void slide::kinemon() {}

void slide::rampoff() { ramp = false; }

void slide::speedoff() { ObstacleRules::speedoff(*this); }

Routine slide::cubecheck() { return BodySegments::cubecheck(*this); }

void slide::cubecheck1() { startRoutine(cubecheck()); }

void slide::Loadhaptic() {}

void slide::playHaptic(HapticKind) {}

void slide::playContinuousHaptic(float, float, float) {}

}  // namespace axle
