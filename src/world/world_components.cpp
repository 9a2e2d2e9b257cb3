#include "world/world_components.h"

namespace axle {

void registerWorldComponents(ComponentCatalog&) {}

}  // namespace axle
