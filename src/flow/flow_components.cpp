#include "flow/flow_components.h"

#include "flow/UIcheck.h"
#include "flow/diamonds.h"
#include "flow/level_layout_rules.h"
#include "flow/payout_layout_rules.h"
#include "flow/progressionUI.h"

namespace axle {

void registerFlowComponents(ComponentCatalog& catalog) {
  catalog.add<UIcheck>();
  catalog.add<progressionUI>();
  catalog.addRule("level controller", &checkLevelControllerLayout);
  catalog.add<diamonds>();
  catalog.addRule("gem payout", &checkPayoutLayout);
}

}  // namespace axle
