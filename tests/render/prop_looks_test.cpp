// Props read at a glance: the scene's names give mines spikes, saws teeth, a windmill its roof,
// a spinner's arm warning bands and the chest its gems; look-alikes keep their plain shape.
#include <gtest/gtest.h>

#include <cmath>

#include "render/scene_looks.h"

namespace axle {
namespace {

int countOf(const Look& look, Primitive p) {
  int n = 0;
  for (int i = 0; i < look.count; ++i) n += look.parts[i].primitive == p ? 1 : 0;
  return n;
}

TEST(PropLooks, NamesPickTheirShapes) {
  const struct {
    const char* shape;
    const char* material;
    Vec3 size;
    Primitive extra;  // the pieces that make it recognisable
    int count;
  } cases[] = {
      {"sphere", "mine", {1, 0.6f, 1}, Primitive::Cone, 6},
      {"cylinder", "saw", {2.4f, 0.2f, 2.4f}, Primitive::Cone, 7},
      {"box", "windmill", {0.8f, 4, 0.8f}, Primitive::Cone, 1},
      {"box", "chest_wood", {3.6f, 2, 2.4f}, Primitive::Gem, 3},
      // A spinner's arm: the bar and four bands.
      {"box", "block_trigger", {7, 0.5f, 0.5f}, Primitive::Box, 5},
      // A plain trigger block and a mine's light keep their own shape only.
      {"box", "block_trigger", {2.5f, 1.2f, 1}, Primitive::Box, 1},
      {"sphere", "mine_light", {0.25f, 0.25f, 0.25f}, Primitive::Sphere, 1},
  };
  for (const auto& c : cases) {
    const Look look = lookFor(c.shape, c.material, c.size);
    EXPECT_EQ(countOf(look, c.extra), c.count) << c.material;
  }
}

// The spikes and teeth stand round the rim, pointing out, in the shape's flat plane.
TEST(PropLooks, SpikesStandRoundTheRim) {
  const Vec3 size{2.4f, 0.2f, 2.4f};
  const Look saw = lookFor("cylinder", "saw", size);
  for (int i = 0; i < saw.count; ++i) {
    const LookPart& p = saw.parts[i];
    if (p.primitive != Primitive::Cone) continue;
    const float x = p.centre.x * size.x, z = p.centre.z * size.z;
    EXPECT_GT(std::sqrt(x * x + z * z), size.x * 0.45f);
    EXPECT_NEAR(p.centre.y, 0, 1e-6f);
    EXPECT_FLOAT_EQ(p.rotation.z, -90);  // tip laid flat, outwards
  }
}

// The chest's gems sit above its rim, under the closed lid: only an open chest shows them.
TEST(PropLooks, TheChestsGemsSitAboveTheRim) {
  const Vec3 size{3.6f, 2, 2.4f};
  const Look chest = lookFor("box", "chest_wood", size);
  int gems = 0;
  for (int i = 0; i < chest.count; ++i) {
    if (chest.parts[i].primitive != Primitive::Gem) continue;
    ++gems;
    EXPECT_GT(chest.parts[i].centre.y * size.y, size.y * 0.5f);
  }
  EXPECT_EQ(gems, 3);
}

}  // namespace
}  // namespace axle
