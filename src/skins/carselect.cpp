/*
 * Turns the stored skin number into one active child of the car, at load or on request from the
 * shop.
 */
#include "skins/carselect.h"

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
  const int skin = levelLoader.selection;
  if (skin >= 0 && skin < kVariants)
    if (SceneObject* variant = object().child(static_cast<std::size_t>(skin))) variant->setActive(true);
  // Comes after the activation so that the camera searches the variant now shown.
  if (cameramovement* camera = mainCameraMovement(rt())) camera->targetfinder();
}

void carselect::Loadselection() { loadStored(rt().settings(), keys::selection, levelLoader.selection); }

}  // namespace axle
