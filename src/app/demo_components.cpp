/*
 * Adds the demo component types to the catalog it is handed; a new demo component needs its own
 * include and add call here.
 */
#include "app/demo_components.h"

#include "app/demo_blinker.h"
#include "app/demo_delayed_show.h"
#include "app/demo_keeper.h"
#include "app/demo_scene_switch.h"
#include "app/demo_spinner.h"

namespace axle {

void registerDemoComponents(ComponentCatalog& catalog) {
  catalog.add<DemoBlinker>();
  catalog.add<DemoDelayedShow>();
  catalog.add<DemoKeeper>();
  catalog.add<DemoSceneSwitch>();
  catalog.add<DemoSpinner>();
}

}  // namespace axle
