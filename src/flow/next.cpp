/*
 * Reads the stored level afresh on each call, so the scene requested follows whatever the settings
 * hold at that moment.
 */
#include "flow/next.h"

#include "platform/fields.h"
#include "platform/runtime.h"

namespace axle {

void next::describe(FieldVisitor& v) { v.operation("nextlevel", this, &next::nextlevel); }

void next::nextlevel() {
  LoadCurrentlevel();
  rt().loadScene(levelLoader.currentlevel);
}

void next::LoadCurrentlevel() { loadStored(rt().settings(), keys::currentlevel, levelLoader.currentlevel); }

}  // namespace axle
