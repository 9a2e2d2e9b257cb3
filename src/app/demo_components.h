// Registers the components of the demo scenes in levels/demo/.
#pragma once

#include "platform/component_catalog.h"

namespace axle {

void registerDemoComponents(ComponentCatalog& catalog);

}  // namespace axle
