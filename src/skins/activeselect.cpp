/*
 * Turns a shop button press into a stored skin number and a redraw of the car, which is looked up
 * once at creation.
 */
#include "skins/activeselect.h"

#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "shared/scene_names.h"
#include "skins/carselect.h"

namespace axle {

void activeselect::describe(FieldVisitor& v) {
  v.operation("select1", this, &activeselect::select1);
  v.operation("select2", this, &activeselect::select2);
  v.operation("select3", this, &activeselect::select3);
  v.operation("select4", this, &activeselect::select4);
  v.operation("select6", this, &activeselect::select6);
  v.operation("select7", this, &activeselect::select7);
}

void activeselect::creation() { maincar = rt().find(names::kMainCar); }

void activeselect::select(int skin) {
  levelLoader.selection = skin;
  // Must precede selectcar(), which reloads the number from the settings and would otherwise show
  // the previous skin.
  Saveselection();
  // Without a car the choice is still stored.
  if (!maincar) return;
  if (auto* shown = maincar->getComponent<carselect>()) shown->selectcar();
}

void activeselect::Saveselection() { saveStored(rt().settings(), keys::selection, levelLoader.selection); }

}  // namespace axle
