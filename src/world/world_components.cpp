/*
 * Fills the caller's catalog with the world's component types and with the layout rules that check
 * how levels set them up.
 */
#include "world/world_components.h"

#include "world/OJig.h"
#include "world/amongchar.h"
#include "world/barrel.h"
#include "world/camera_layout_rules.h"
#include "world/cameramovement.h"
#include "world/colorchange.h"
#include "world/magnet.h"
#include "world/mine.h"
#include "world/opponent_layout_rules.h"
#include "world/randomopponent.h"
#include "world/rot.h"
#include "world/rotate.h"
#include "world/rotateui.h"
#include "world/slide1.h"
#include "world/track_layout_rules.h"

namespace axle {

void registerWorldComponents(ComponentCatalog& catalog) {
  catalog.add<cameramovement>();
  catalog.add<mine>();
  catalog.add<magnet>();
  catalog.add<rotate>();
  catalog.add<rot>();
  catalog.add<rotateui>();
  catalog.add<OJig>();
  catalog.add<barrel>();
  catalog.add<colorchange>();
  catalog.addRule("chase camera", &checkChaseCameraLayout);
  // Also covers `scaler`, which this function does not add, and objects tagged "mine" that have no
  // `mine` component.
  catalog.addRule("track props", &checkTrackPropsLayout);
  // Goes by tag, not component type: a piece with a new tag passes unchecked until
  // `checkTaggedPiece` handles that tag.
  catalog.addRule("track pieces", &checkTrackPiecesLayout);
  catalog.add<slide1>();
  catalog.add<randomopponent>();
  catalog.add<amongchar>();
  catalog.addRule("opponent car", &checkOpponentLayout);
}

}  // namespace axle
