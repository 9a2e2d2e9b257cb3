#include "car/car_components.h"

namespace axle {

void registerCarComponents(ComponentCatalog&) {}

}  // namespace axle
