// A gate's sign says what the gate asks for: posts down to the ground, a plate on the beam and
// arrows pointing the way the car must change.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/mesh_renderer.h"
#include "render/scene_batches.h"
#include "render/scene_looks.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

TEST(GateSign, TheGatesNameAndTheBeamsMaterialPickTheSign) {
  const struct {
    const char* gate;
    const char* material;
    GateSign sign;
  } cases[] = {
      {"gate_narrow", "gate_sign", GateSign::Narrow}, {"gate_wide", "gate_sign", GateSign::Wide},
      {"gate_high", "gate_sign", GateSign::High},     {"gate_low", "gate_sign", GateSign::Low},
      {"gate_low", "gate_pop", GateSign::None},       {"track", "gate_sign", GateSign::None},
      {"gate_odd", "gate_sign", GateSign::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gateSignOf(c.gate, c.material), c.sign) << c.gate << " " << c.material;
}

glm::vec3 at(const MeshInstance& m, float x, float y, float z) {
  return glm::vec3(m.model * glm::vec4(x, y, z, 1));
}

// The solid instances of one primitive, shadowed or not, mirrored or not.
std::vector<MeshInstance> solidOf(const SceneBatches& batches, Primitive p) {
  std::vector<MeshInstance> out;
  for (bool mirrored : {false, true})
    for (bool casts : {false, true}) {
      const auto& list = batches.batch(p, mirrored, false, casts);
      out.insert(out.end(), list.begin(), list.end());
    }
  return out;
}

struct Arrow {
  glm::vec3 centre;
  glm::vec3 direction;  // from the cone's base to its tip
};

std::vector<Arrow> arrowsOf(const char* gate) {
  test::CodeScenes scenes;
  scenes.add([gate](World& w) {
    auto& root = w.createObject(gate);
    root.transform().setLocalPosition({0, 0, 50});
    auto& sign = root.addChild("sign");
    sign.transform().setLocalPosition({0, 3.55f, 0});
    auto& r = sign.addComponent<MeshRenderer>();
    r.shape = "box";
    r.size = {10, 0.5f, 0.3f};
    r.material.name = "gate_sign";
  });
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  SceneBatches batches;
  batches.gather(engine.world(), engine.time());
  std::vector<Arrow> out;
  for (const MeshInstance& m : solidOf(batches, Primitive::Cone))
    out.push_back({at(m, 0, 0, 0), glm::normalize(at(m, 0, 0.5f, 0) - at(m, 0, -0.5f, 0))});
  // Two posts standing on the ground and reaching the beam.
  std::size_t posts = 0;
  for (const MeshInstance& m : solidOf(batches, Primitive::Cylinder)) {
    ++posts;
    EXPECT_NEAR(at(m, 0, -0.5f, 0).y, 0, 0.3f) << gate;
    EXPECT_GE(at(m, 0, 0.5f, 0).y, 3.55f) << gate;
    EXPECT_GT(std::abs(at(m, 0, 0, 0).x), 5.0f) << gate;  // beside the track, not in an opening
  }
  EXPECT_EQ(posts, 2u) << gate;
  return out;
}

TEST(GateSign, ArrowsPointTheWayTheCarMustChange) {
  // Narrow: an arrow each side pointing in (keep the wheels in); wide: pointing out.
  for (const char* gate : {"gate_narrow", "gate_wide"}) {
    const auto arrows = arrowsOf(gate);
    ASSERT_EQ(arrows.size(), 2u) << gate;
    const float way = std::string_view(gate) == "gate_narrow" ? -1.0f : 1.0f;
    float sides = 0;
    for (const Arrow& a : arrows) {
      EXPECT_NEAR(std::abs(a.direction.x), 1, 1e-3f) << gate;
      EXPECT_GT(way * a.centre.x * a.direction.x, 0) << gate;
      sides += a.centre.x > 0 ? 1.0f : -1.0f;
    }
    EXPECT_EQ(sides, 0) << gate;  // one each side
  }
  const auto up = arrowsOf("gate_high");
  ASSERT_EQ(up.size(), 1u);
  EXPECT_NEAR(up[0].direction.y, 1, 1e-3f);
  const auto down = arrowsOf("gate_low");
  ASSERT_EQ(down.size(), 1u);
  EXPECT_NEAR(down[0].direction.y, -1, 1e-3f);
}

}  // namespace
}  // namespace axle
