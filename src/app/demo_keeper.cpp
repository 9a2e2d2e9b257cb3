#include "app/demo_keeper.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

void DemoKeeper::describe(FieldVisitor& v) { v.field("scenesSeen", scenesSeen); }

void DemoKeeper::loaded() { object().root().keepAcrossLoads(); }

void DemoKeeper::frame() {
  const int scene = rt().activeSceneIndex();
  if (scene == lastScene_) return;
  lastScene_ = scene;
  ++scenesSeen;
}

}  // namespace axle
