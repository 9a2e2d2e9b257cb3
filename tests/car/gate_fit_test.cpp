// The fit gates of levels/prefabs against a car of the player car's size: shaped to fit, it
// passes untouched; shaped wrong, it hits the gate's wall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/all_components.h"
#include "car/obstacle_rig.h"
#include "car/scaler.h"
#include "engine/scenefile/scene_library.h"
#include "scenarios/temp_dir.h"

namespace axle::test {
namespace {

constexpr float kGateZ = 10;

// A levels folder in a temporary directory holding the repository's prefabs and a scene with
// one gate on it.
class GateFitTest : public ObstacleTest {
 protected:
  GateFitTest() : library((registerAllComponents(registry), registry)) {}

  void openGate(const std::string& gate, float posX, float posY) {
    dir = tmp.path();
    std::filesystem::copy(std::filesystem::path(AXLE_SOURCE_DIR) / "levels" / "prefabs", dir / "prefabs");
    std::ofstream(dir / "build.json") << R"({"scenes": ["gate.json"]})";
    std::ofstream(dir / "gate.json") << R"({"objects": [{"prefab": "prefabs/gate_)" << gate
                                     << R"(.json", "position": [0, 0, )" << kGateZ << "]}]}";
    std::string error;
    ASSERT_TRUE(library.open(dir, error)) << error;
    library.setRulesOnBuild(false);  // a lone gate, not a level
    open(0, [this](World& w) {
      std::string why;
      if (!library.build(0, w, why)) throw std::runtime_error(why);
    });
    shape(car(), posX, posY);
  }

  test::TempDir tmp;
  std::filesystem::path dir;
  ComponentRegistry registry;
  SceneLibrary library;
};

struct Fit {
  const char* gate;
  float posX;  // wheel spread
  float posY;  // body lift + 0.3
  int hits;    // wall pieces that hit the car (the first one destroys it)
};

class GateFitCases : public GateFitTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(GateFitCases, OnlyACarShapedToFitPassesUntouched) {
  const Fit& f = GetParam();
  openGate(f.gate, f.posX, f.posY);
  driveThrough(kGateZ + 4);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed - 0.5f * static_cast<float>(f.hits));
  EXPECT_EQ(car().lost, f.hits > 0) << "a bare car is destroyed by the first wall it touches";
  // Passing through an opening pops the gate.
  if (f.hits == 0) {
    EXPECT_TRUE(get<scaler>(std::string("gate_") + f.gate).goscale);
  }
}

const Fit kFits[] = {
    {"narrow", 0.85f, 0.3f, 0},  // the start shape fits
    {"narrow", 1.3f, 0.3f, 1},   // too wide: a wheel into a side wall
    {"wide", 1.8f, 0.8f, 0},     // wheels round the low block, body over it
    {"wide", 0.85f, 0.3f, 1},    // the start shape runs into the low block
    {"wide", 1.8f, 0.3f, 1},     // spread but not lifted: the body hits it
    {"high", 1.2f, 1.9f, 0},     // spread a little, lifted high
    {"high", 1.2f, 0.8f, 1},     // not lifted enough
    {"low", 0.85f, 0.3f, 0},     // the body stays under the beam
    {"low", 0.85f, 0.8f, 1},     // lifted into the beam
    {"low", 3.5f, 3.1f, 1},      // lifted all the way: the beam reaches above the body
};

INSTANTIATE_TEST_SUITE_P(Gates, GateFitCases, ::testing::ValuesIn(kFits), [](const auto& param) {
  return std::string(param.param.gate) + (param.param.hits == 0 ? "Fits" : "Misses") +
         std::to_string(param.index);
});

}  // namespace
}  // namespace axle::test
