#include "flow/flow_components.h"

#include "flow/UIcheck.h"
#include "flow/level_layout_rules.h"

namespace axle {

void registerFlowComponents(ComponentCatalog& catalog) {
  catalog.add<UIcheck>();
  catalog.addRule("level controller", &checkLevelControllerLayout);
}

}  // namespace axle
