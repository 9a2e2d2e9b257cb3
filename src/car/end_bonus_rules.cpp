#include "car/end_bonus_rules.h"

#include "car/slide.h"

namespace axle {

bool EndBonusRules::triggerEnter(slide&, const Contact&) { return false; }
bool EndBonusRules::collisionEnter(slide&, const Contact&) { return false; }

}  // namespace axle
