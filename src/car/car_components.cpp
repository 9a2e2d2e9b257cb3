#include "car/car_components.h"

#include "car/slide.h"

namespace axle {

void registerCarComponents(ComponentCatalog& catalog) { catalog.add<slide>(); }

}  // namespace axle
