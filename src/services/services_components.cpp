/*
 * Enters the service components in the catalogue by type; a new one needs its include and its own
 * add line here.
 */
#include "services/services_components.h"

#include "services/BannerManager.h"
#include "services/InterstitialManager.h"
#include "services/RewardManager.h"
#include "services/initializeAds.h"

namespace axle {

void registerServicesComponents(ComponentCatalog& catalog) {
  catalog.add<initializeAds>();
  catalog.add<BannerManager>();
  catalog.add<InterstitialManager>();
  catalog.add<RewardManager>();
}

}  // namespace axle
