#include "skins/skins_components.h"

#include "skins/activeselect.h"
#include "skins/carselect.h"
#include "skins/skin_layout_rules.h"

namespace axle {

void registerSkinsComponents(ComponentCatalog& catalog) {
  catalog.add<carselect>();
  catalog.add<activeselect>();
  catalog.addRule("skin selection", &checkSkinLayout);
}

}  // namespace axle
