/*
 * Enters six component types and three layout rules in the caller's catalog. A rule is passed as a
 * label and a function pointer, so a new one needs its line here and its header above.
 */
#include "flow/flow_components.h"

#include "flow/UIcheck.h"
#include "flow/diamonds.h"
#include "flow/finish_layout_rules.h"
#include "flow/level_layout_rules.h"
#include "flow/next.h"
#include "flow/payout_layout_rules.h"
#include "flow/progressionUI.h"
#include "flow/tutoff.h"
#include "flow/win.h"

namespace axle {

void registerFlowComponents(ComponentCatalog& catalog) {
  catalog.add<UIcheck>();
  catalog.add<progressionUI>();
  catalog.addRule("level controller", &checkLevelControllerLayout);
  catalog.add<diamonds>();
  catalog.addRule("gem payout", &checkPayoutLayout);
  catalog.add<win>();
  catalog.add<next>();
  catalog.add<tutoff>();
  catalog.addRule("finish line", &checkFinishLayout);
}

}  // namespace axle
