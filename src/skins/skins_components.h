// Registers the component types of src/skins/ (and the level rules they rely on) with the
// catalog that scene files are loaded through.
#pragma once

#include "platform/component_catalog.h"

namespace axle {

void registerSkinsComponents(ComponentCatalog& catalog);

}  // namespace axle
