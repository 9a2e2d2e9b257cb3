#include "app/demo_keeper.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"

namespace axle {

void DemoKeeper::describe(FieldVisitor& v) { v.field("scenesSeen", scenesSeen); }

void DemoKeeper::loaded() { object().root().keepAcrossLoads(); }

void DemoKeeper::frame() {
  const int scene = rt().activeSceneIndex();
  if (scene == lastScene_) return;
  lastScene_ = scene;
  ++scenesSeen;
  SettingsStore& store = rt().settings();
  store.writeInt("demo_scenes", store.readInt("demo_scenes").value_or(0) + 1);
}

}  // namespace axle
