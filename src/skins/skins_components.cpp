#include "skins/skins_components.h"

namespace axle {

void registerSkinsComponents(ComponentCatalog&) {}

}  // namespace axle
