#include "world/world_components.h"

#include "world/amongchar.h"
#include "world/camera_layout_rules.h"
#include "world/cameramovement.h"
#include "world/opponent_layout_rules.h"
#include "world/randomopponent.h"
#include "world/slide1.h"

namespace axle {

void registerWorldComponents(ComponentCatalog& catalog) {
  catalog.add<cameramovement>();
  catalog.addRule("chase camera", &checkChaseCameraLayout);
  catalog.add<slide1>();
  catalog.add<randomopponent>();
  catalog.add<amongchar>();
  catalog.addRule("opponent car", &checkOpponentLayout);
}

}  // namespace axle
