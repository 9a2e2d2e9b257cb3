#include "world/world_components.h"

#include "world/camera_layout_rules.h"
#include "world/cameramovement.h"

namespace axle {

void registerWorldComponents(ComponentCatalog& catalog) {
  catalog.add<cameramovement>();
  catalog.addRule("chase camera", &checkChaseCameraLayout);
}

}  // namespace axle
