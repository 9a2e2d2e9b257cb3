// A levels/ folder in a fresh temporary directory, written file by file, and a SceneLibrary
// opened on it with the built-ins and the probe components registered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "platform/world.h"
#include "scenarios/temp_dir.h"
#include "scenefile/probe.h"

namespace axle::test {

class LevelsFolder : public ::testing::Test {
 protected:
  TempDir tmp;  // a fresh folder per test, removed after it
  void SetUp() override {
    base = tmp.path();
    levels = base / "levels";
    std::filesystem::create_directories(levels / "prefabs");
    registry.registerBuiltins();
    registry.add<Probe>();
    registry.add<Gauge>();
    registry.add<FancyGauge>();
  }

  void write(const std::string& relative, const std::string& text) const {
    const auto path = levels / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A one-scene build list around `scene` (level01.json).
  void writeScene(const std::string& scene) const {
    write("build.json", R"({"scenes": ["level01.json"]})");
    write("level01.json", scene);
  }
  // Opens the library; a failure is reported and leaves it with no scenes.
  bool open() {
    library = std::make_unique<SceneLibrary>(registry);
    std::string error;
    const bool ok = library->open(levels, error);
    openError = error;
    return ok;
  }
  // Opens and builds scene 0 into `world`, failing the test on any error.
  void load() {
    ASSERT_TRUE(open()) << openError;
    std::string error;
    ASSERT_TRUE(library->build(0, world, error)) << error;
  }
  // The name error lines give a file in the folder.
  std::string shown(const std::string& relative) const { return (levels / relative).generic_string(); }

  std::filesystem::path base;
  std::filesystem::path levels;
  ComponentRegistry registry;
  std::unique_ptr<SceneLibrary> library;
  std::string openError;
  World world;
};

}  // namespace axle::test
