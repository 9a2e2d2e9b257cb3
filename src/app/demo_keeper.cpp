#include "app/demo_keeper.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace axle {

void DemoKeeper::describe(FieldVisitor& v) { v.field("scenesSeen", scenesSeen); }

void DemoKeeper::loaded() {
  // One keeper for the whole run: the scene that holds it, loaded again, brings a copy that
  // must go rather than pile up with every visit.
  SceneObject& root = object().root();
  bool kept = false;
  rt().world().forEachObject([&](SceneObject& o) {
    if (!kept && &o.root() != &root && o.root().keptAcrossLoads() && o.getComponent<DemoKeeper>())
      kept = true;
  });
  if (kept) {
    root.destroy();
    return;
  }
  root.keepAcrossLoads();
}

void DemoKeeper::frame() {
  if (object().root().destroyRequested()) return;
  const int scene = rt().activeSceneIndex();
  if (scene == lastScene_) return;
  lastScene_ = scene;
  ++scenesSeen;
  SettingsStore& store = rt().settings();
  store.writeInt("demo_scenes", store.readInt("demo_scenes").value_or(0) + 1);
}

}  // namespace axle
