// In-process runs of the real level files under levels/, every component type and layout rule
// registered as `axle` has them; the settings and analytics are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/all_components.h"
#include "engine/physics/bullet_physics.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "flow/level_scene.h"

namespace axle::test {

class RealLevelsTest : public ::testing::Test {
 protected:
  // With `withPhysics` the levels' bodies and triggers run too.
  explicit RealLevelsTest(bool withPhysics = false) : library((registerAllComponents(registry), registry)) {
    std::string error;
    if (!library.open(std::filesystem::path(AXLE_SOURCE_DIR) / "levels", error))
      throw std::runtime_error(error);
    engine.setSceneProvider(&library);
    engine.setSettings(&store);
    engine.setAnalytics(&analytics);
    if (withPhysics) engine.setPhysics(&physics);
  }
  // Opens build index `index` as the stored level and runs its first `frames` frames.
  void openLevel(int index, int frames = 1) {
    store.writeInt("currentlevel", index);
    engine.start(index);
    engine.runFrames(frames);
    ASSERT_EQ(engine.loadError(), "");
  }
  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  template <class T>
  T& get(std::string_view path) {
    return componentAt<T>(engine, path);
  }

  ComponentRegistry registry;
  SceneLibrary library;
  MemorySettingsStore store;
  RecordingAnalytics analytics;
  BulletPhysics physics;
  Engine engine;
};

}  // namespace axle::test
