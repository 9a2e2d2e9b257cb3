// Registers the component types of src/car/ (and the level rules they rely on) with the
// catalog that scene files are loaded through.
#pragma once

#include "platform/component_catalog.h"

namespace axle {

void registerCarComponents(ComponentCatalog& catalog);

}  // namespace axle
