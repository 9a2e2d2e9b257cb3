#include "world/world_components.h"

#include "world/camera_layout_rules.h"
#include "world/cameramovement.h"
#include "world/follow.h"
#include "world/follow1.h"
#include "world/follow2.h"
#include "world/followstatic.h"
#include "world/particlefollow.h"
#include "world/particlefollow1.h"

namespace axle {

void registerWorldComponents(ComponentCatalog& catalog) {
  catalog.add<cameramovement>();
  catalog.add<follow>();
  catalog.add<follow1>();
  catalog.add<follow2>();
  catalog.add<followstatic>();
  catalog.add<particlefollow>();
  catalog.add<particlefollow1>();
  catalog.addRule("chase camera", &checkChaseCameraLayout);
}

}  // namespace axle
