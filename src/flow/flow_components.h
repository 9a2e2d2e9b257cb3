// Registers the component types of src/flow/ (and the level rules they rely on) with the
// catalog that scene files are loaded through.
#pragma once

#include "platform/component_catalog.h"

namespace axle {

void registerFlowComponents(ComponentCatalog& catalog);

}  // namespace axle
