// The unit meshes the renderer draws MeshRenderer shapes with, and how shape names map to them.
#include "render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace axle {
namespace {

// Checks the geometry behind the drawn shapes in two halves. The first builds each primitive with
// makePrimitive and walks its vertices and index triples for size, normals, winding and
// closedness. The second asks shapeParts how a shape name and size split into primitives, and
// compares the parts with a table.
class PrimitiveMesh : public ::testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveMesh, FitsTheUnitBoxWithUnitNormalsAndOutwardTriangles) {
  const MeshData mesh = makePrimitive(GetParam());
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  // Start beyond the opposite sides of the expected box, so the first vertex within it replaces
  // them all.
  Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(length(v.normal), 1.0f, 1e-4f);
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  // Spans the box in x and z (and y, but the flat plane).
  EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hi.x, 0.5f, 1e-4f);
  EXPECT_NEAR(lo.z, -0.5f, 1e-4f);
  EXPECT_NEAR(hi.z, 0.5f, 1e-4f);
  const float halfHeight = GetParam() == Primitive::Plane ? 0.0f : 0.5f;
  EXPECT_NEAR(lo.y, -halfHeight, 1e-4f);
  EXPECT_NEAR(hi.y, halfHeight, 1e-4f);

  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Asserted before the positions are read, since an index past the end would read outside the
    // vertex array.
    ASSERT_LT(std::max({a, b, c}), mesh.vertices.size());
    const Vec3 pa = mesh.vertices[a].position;
    // The cross product's length is twice the triangle's area and its direction follows the
    // winding, so it serves both the degenerate check and the facing check.
    const Vec3 face = cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
    ASSERT_GT(length(face), 1e-6f) << "degenerate triangle " << i / 3;
    // Back faces are culled: every triangle must face where its vertices' normals point.
    const Vec3 n = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    // Only the sign matters, so the three normals are summed without being averaged.
    EXPECT_GT(dot(face, n), 0) << "triangle " << i / 3 << " winds inward";
  }
}

// A new primitive is covered only once it is listed here, and in the closed shapes' list below if
// it encloses a volume.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMesh,
                         ::testing::Values(Primitive::Box, Primitive::Sphere, Primitive::Cylinder,
                                           Primitive::Plane, Primitive::Tyre, Primitive::Gem, Primitive::Cone,
                                           Primitive::Block));

// The plane is left out because it is open: its faces all point one way and cannot cancel.
TEST(PrimitiveMesh, ClosedShapesEncloseTheirVolume) {
  // Outward faces of a closed mesh add up to zero: a missing or doubled face shows here.
  for (Primitive p : {Primitive::Box, Primitive::Sphere, Primitive::Cylinder, Primitive::Tyre, Primitive::Gem,
                      Primitive::Cone, Primitive::Block}) {
    const MeshData mesh = makePrimitive(p);
    // Sums each triangle's normal scaled by twice its area. On a unit cube with two triangles a
    // side, the top adds (0, 2, 0) and the bottom (0, -2, 0); losing one top triangle would leave
    // a length of 1.
    Vec3 sum{};
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vec3 a = mesh.vertices[mesh.indices[i]].position;
      sum += cross(mesh.vertices[mesh.indices[i + 1]].position - a,
                   mesh.vertices[mesh.indices[i + 2]].position - a);
    }
    EXPECT_LT(length(sum), 1e-4f) << static_cast<int>(p);
  }
}

// Parts are compared index by index, so their order counts as well. Centres and sizes are in the
// same units as the given size, not fractions of it.
struct PartsCase {
  const char* shape;
  Vec3 size;
  std::vector<ShapePart> parts;
};

class ShapeNames : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ShapeNames, MapToPrimitivesFillingTheGivenSize) {
  const PartsCase& c = GetParam();
  const ShapeParts got = shapeParts(c.shape, c.size);
  // Has to stop on a mismatch, because the loop uses got.count to index the expected parts.
  ASSERT_EQ(got.count, static_cast<int>(c.parts.size()));
  for (int i = 0; i < got.count; ++i) {
    const ShapePart& want = c.parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(got.parts[i].primitive, want.primitive) << i;
    EXPECT_TRUE(approxEqual(got.parts[i].centre, want.centre)) << i;
    EXPECT_TRUE(approxEqual(got.parts[i].size, want.size)) << i;
  }
}

// The capsule of size (1, 3, 1) has ends of diameter 1, which leaves 3 - 1 = 2 for the cylinder
// and puts the spheres at y -1 and 1. For (2, 1, 2) that difference is negative, so the cylinder
// is dropped and both spheres sit at the centre, squashed to the given height. The last two names
// have no shape of their own here and come out as a box of the full size.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeNames,
    ::testing::Values(PartsCase{"box", {1, 2, 3}, {{Primitive::Box, {}, {1, 2, 3}}}},
                      PartsCase{"sphere", {2, 2, 2}, {{Primitive::Sphere, {}, {2, 2, 2}}}},
                      PartsCase{"cylinder", {1, 4, 1}, {{Primitive::Cylinder, {}, {1, 4, 1}}}},
                      PartsCase{"plane", {10, 0, 10}, {{Primitive::Plane, {}, {10, 0, 10}}}},
                      // Round ends of the narrow side's diameter, the straight part between.
                      PartsCase{"capsule",
                                {1, 3, 1},
                                {{Primitive::Cylinder, {}, {1, 2, 1}},
                                 {Primitive::Sphere, {0, -1, 0}, {1, 1, 1}},
                                 {Primitive::Sphere, {0, 1, 0}, {1, 1, 1}}}},
                      // Too short for a straight part: two overlapping ends.
                      PartsCase{"capsule",
                                {2, 1, 2},
                                {{Primitive::Sphere, {}, {2, 1, 2}}, {Primitive::Sphere, {}, {2, 1, 2}}}},
                      PartsCase{"mesh", {1, 1, 5}, {{Primitive::Box, {}, {1, 1, 5}}}},
                      PartsCase{"teapot", {1, 1, 1}, {{Primitive::Box, {}, {1, 1, 1}}}}));

}  // namespace
}  // namespace axle
