/*
 * Enters the car's component types in the catalog, together with two named layout rules. Each type
 * is given only as a template argument, so a new car component needs both its include and its own
 * add line here.
 */
#include "car/car_components.h"

#include "car/car_layout_rules.h"
#include "car/follow.h"
#include "car/follow1.h"
#include "car/follow2.h"
#include "car/followstatic.h"
#include "car/particlefollow.h"
#include "car/particlefollow1.h"
#include "car/rear.h"
#include "car/rearback.h"
#include "car/rearback1.h"
#include "car/scaler.h"
#include "car/segment_layout_rules.h"
#include "car/slide.h"
#include "car/stick1.h"
#include "car/stickon.h"
#include "car/stickon1.h"
#include "car/stickon2.h"

namespace axle {

void registerCarComponents(ComponentCatalog& catalog) {
  catalog.add<slide>();
  // The rule is a function over the whole scene, so it also covers objects that do not carry
  // slide.
  catalog.addRule("player car", &checkCarLayout);
  catalog.add<rear>();
  catalog.add<rearback>();
  catalog.add<rearback1>();
  catalog.add<stick1>();
  catalog.add<stickon>();
  catalog.add<stickon1>();
  catalog.add<stickon2>();
  catalog.add<scaler>();
  catalog.add<follow>();
  catalog.add<follow1>();
  catalog.add<follow2>();
  catalog.add<followstatic>();
  catalog.add<particlefollow>();
  catalog.add<particlefollow1>();
  catalog.addRule("car segments", &checkSegmentLayout);
}

}  // namespace axle
