/*
 * Adds the five component types and three layout rules of the skins code to the catalog it is
 * given. Each rule goes in as a label and a function pointer, so registering runs no check.
 */
#include "skins/skins_components.h"

#include "skins/activeselect.h"
#include "skins/carselect.h"
#include "skins/chest_layout_rules.h"
#include "skins/openchestcoin.h"
#include "skins/rewardUI.h"
#include "skins/reward_layout_rules.h"
#include "skins/shopselection.h"
#include "skins/skin_layout_rules.h"

namespace axle {

void registerSkinsComponents(ComponentCatalog& catalog) {
  catalog.add<carselect>();
  catalog.add<activeselect>();
  catalog.add<openchestcoin>();
  catalog.addRule("skin selection", &checkSkinLayout);
  catalog.add<rewardUI>();
  catalog.add<shopselection>();
  catalog.addRule("reward popup and shop", &checkRewardAndShopLayout);
  catalog.addRule("finish chest", &checkChestLayout);
}

}  // namespace axle
