#include "car/car_components.h"

#include "car/car_layout_rules.h"
#include "car/slide.h"

namespace axle {

void registerCarComponents(ComponentCatalog& catalog) {
  catalog.add<slide>();
  catalog.addRule("player car", &checkCarLayout);
}

}  // namespace axle
