#include "skins/carselect.h"

#include <string>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "world/cameramovement.h"

namespace axle {

void carselect::loaded() {
  Loadselection();
  showStoredVariant();
}

void carselect::selectcar() {
  // Hides all eight because the previously shown number is not tracked; a missing child is
  // skipped.
  for (int k = 0; k < kVariants; ++k)
    if (SceneObject* variant = object().child(static_cast<std::size_t>(k))) variant->setActive(false);
  Loadselection();
  showStoredVariant();
}

void carselect::showStoredVariant() {
  int skin = levelLoader.selection;
  // A race without a car is lost before it starts: the default look stands in, and the stored
  // value stays as it is.
  if (skin < 0 || skin >= kVariants) {
    rt().log("settings: \"selection\" holds " + std::to_string(skin) + ", not a skin (0.." +
             std::to_string(kVariants - 1) + "); showing skin 0 and leaving the stored value as it is");
    skin = 0;
  }
  if (SceneObject* variant = object().child(static_cast<std::size_t>(skin))) variant->setActive(true);
  if (cameramovement* camera = mainCameraMovement(rt())) camera->targetfinder();
}

void carselect::Loadselection() { loadStored(rt().settings(), keys::selection, levelLoader.selection); }

}  // namespace axle
