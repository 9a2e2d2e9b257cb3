#include "flow/flow_components.h"

namespace axle {

void registerFlowComponents(ComponentCatalog&) {}

}  // namespace axle
