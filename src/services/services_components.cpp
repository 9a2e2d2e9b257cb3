#include "services/services_components.h"

namespace axle {

void registerServicesComponents(ComponentCatalog&) {}

}  // namespace axle
