#include "render/primitive_meshes.h"

#include <algorithm>

namespace axle {

namespace {

constexpr int kSegments = 20;  // around the Y axis (a multiple of 4: the shapes reach their box)
constexpr int kRings = 10;     // pole to pole on the sphere

class Builder {
 public:
  MeshData mesh;

  std::uint16_t vertex(Vec3 p, Vec3 n, float paint = 0) {
    mesh.vertices.push_back({p, n, paint});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
  }
  // Adds the triangle, flipped if needed so that it faces along `outward`.
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, Vec3 outward) {
    const auto& v = mesh.vertices;
    const Vec3 n = cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (dot(n, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, Vec3 outward) {
    triangle(a, b, c, outward);
    triangle(a, c, d, outward);
  }
};

// Segment kSegments comes back to the position of segment 0, which closes the loop.
Vec3 ring(int segment, float radius, float y) {
  const float angle = 2 * kPi * static_cast<float>(segment) / kSegments;
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A box whose edges are quarter cylinders and corners sphere octants of radius
// kBevelReference: flat faces, then an edge strip between each pair of faces, then a corner
// patch in each octant, with matching normals along their seams.
constexpr int kBevelSteps = 2;

Vec3 bevelPoint(Vec3 signs, Vec3 n) {
  return Vec3{signs.x, signs.y, signs.z} * (0.5f - kBevelReference) + n * kBevelReference;
}

Vec3 axisVector(int axis, float sign) {
  Vec3 v{};
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = sign;
  return v;
}

MeshData box() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis) {
    const int ua = (axis + 1) % 3, wa = (axis + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axisVector(axis, side);
      std::uint16_t v[4];
      const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k)
        v[k] = b.vertex(bevelPoint(n + axisVector(ua, su[k]) + axisVector(wa, sw[k]), n), n);
      b.quad(v[0], v[1], v[2], v[3], n);
    }
  }
  // Edges along each axis: the two other axes' signs pick the edge, the arc turns between them.
  for (int axis = 0; axis < 3; ++axis) {
    const int ua = (axis + 1) % 3, wa = (axis + 2) % 3;
    for (float su : {-1.0f, 1.0f}) {
      for (float sw : {-1.0f, 1.0f}) {
        const Vec3 cornerSigns = axisVector(ua, su) + axisVector(wa, sw);
        std::uint16_t prev[2] = {};
        for (int t = 0; t <= kBevelSteps; ++t) {
          const Vec3 n = normalized(axisVector(ua, su) * static_cast<float>(kBevelSteps - t) +
                                    axisVector(wa, sw) * static_cast<float>(t));
          std::uint16_t cur[2];
          for (int e = 0; e < 2; ++e)
            cur[e] = b.vertex(bevelPoint(cornerSigns + axisVector(axis, e ? 1.0f : -1.0f), n), n);
          if (t > 0) b.quad(prev[0], prev[1], cur[1], cur[0], n);
          prev[0] = cur[0];
          prev[1] = cur[1];
        }
      }
    }
  }
  // Corners: a triangular grid over the octant, n ~ (k - i - j) x + i y + j z.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        const Vec3 signs{sx, sy, sz};
        auto at = [&](int i, int j) {
          const Vec3 n = normalized(Vec3{sx * static_cast<float>(kBevelSteps - i - j),
                                         sy * static_cast<float>(i), sz * static_cast<float>(j)});
          return b.vertex(bevelPoint(signs, n), n);
        };
        for (int i = 0; i < kBevelSteps; ++i) {
          for (int j = 0; j + i < kBevelSteps; ++j) {
            b.triangle(at(i, j), at(i + 1, j), at(i, j + 1), signs);
            if (i + j + 2 <= kBevelSteps) b.triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), signs);
          }
        }
      }
    }
  }
  return std::move(b.mesh);
}

MeshData block() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis) {
    const int ua = (axis + 1) % 3, wa = (axis + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axisVector(axis, side);
      std::uint16_t v[4];
      const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k)
        v[k] = b.vertex((n + axisVector(ua, su[k]) + axisVector(wa, sw[k])) * 0.5f, n);
      b.quad(v[0], v[1], v[2], v[3], n);
    }
  }
  return std::move(b.mesh);
}

MeshData sphere() {
  Builder b;
  // Rows run from the bottom pole (y = -0.5) up to the top one.
  for (int r = 0; r <= kRings; ++r) {
    const float polar = kPi * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const Vec3 n = ring(s, std::sin(polar), -std::cos(polar));
      b.vertex(n * 0.5f, n);
    }
  }
  const int row = kSegments + 1;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // a is the lower corner and c the one above it: with r = 1 and s = 2, a is 27 and c is 52.
      const auto a = static_cast<std::uint16_t>(r * row + s);
      const auto c = static_cast<std::uint16_t>(a + row);
      const Vec3 outward = b.mesh.vertices[a].normal + b.mesh.vertices[c + 1].normal;
      // The pole rows are degenerate on one side; skip the zero-area triangle there.
      if (r > 0) b.triangle(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(c + 1), outward);
      if (r < kRings - 1) b.triangle(a, static_cast<std::uint16_t>(c + 1), c, outward);
    }
  }
  return std::move(b.mesh);
}

MeshData cylinder() {
  Builder b;
  for (float y : {-0.5f, 0.5f}) {
    // Doubling y gives the unit normal of the cap, -1 or 1 along Y.
    const Vec3 n = Vec3::up() * (y * 2);
    const auto centre = b.vertex({0, y, 0}, n);
    const auto first = b.vertex(ring(0, 0.5f, y), n);
    for (int s = 1; s <= kSegments; ++s) {
      b.vertex(ring(s, 0.5f, y), n);
      b.triangle(centre, static_cast<std::uint16_t>(first + s - 1), static_cast<std::uint16_t>(first + s), n);
    }
  }
  // The side gets its own vertices because its normals point sideways, not along Y like those of
  // the caps. They come in pairs, bottom then top, so segment s starts at side + 2 * s.
  const auto side = static_cast<std::uint16_t>(b.mesh.vertices.size());
  for (int s = 0; s <= kSegments; ++s) {
    const Vec3 n = ring(s, 1, 0);
    b.vertex(ring(s, 0.5f, -0.5f), n);
    b.vertex(ring(s, 0.5f, 0.5f), n);
  }
  for (int s = 0; s < kSegments; ++s) {
    const auto a = static_cast<std::uint16_t>(side + 2 * s);
    b.quad(a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3),
           static_cast<std::uint16_t>(a + 1), ring(s, 1, 0) + ring(s + 1, 1, 0));
  }
  return std::move(b.mesh);
}

MeshData plane() {
  Builder b;
  const Vec3 n = Vec3::up();
  const auto v0 = b.vertex({-0.5f, 0, -0.5f}, n);
  const auto v1 = b.vertex({0.5f, 0, -0.5f}, n);
  const auto v2 = b.vertex({0.5f, 0, 0.5f}, n);
  const auto v3 = b.vertex({-0.5f, 0, 0.5f}, n);
  b.quad(v0, v1, v2, v3, n);
  return std::move(b.mesh);
}

// A tyre standing along Y: a rounded tread, sidewalls that step in to a light hub with a
// raised cap, all within the unit cylinder.
MeshData tyre() {
  Builder b;
  // The profile from the axle's centre out and back, as (radius, height, normal r, normal y,
  // paint); each row is swept around Y.
  struct Row {
    float r, y, nr, ny, paint;
  };
  const Row rows[] = {
      {0.00f, 0.40f, 0, 1, 1},         {0.14f, 0.40f, 0, 1, 1},          {0.16f, 0.36f, 0.7f, 0.7f, 1},
      {0.28f, 0.34f, 0, 1, 1},         {0.30f, 0.38f, -0.7f, 0.7f, 0},   {0.40f, 0.50f, 0.3f, 0.95f, 0},
      {0.47f, 0.40f, 0.8f, 0.6f, 0},   {0.50f, 0.25f, 1, 0, 0},          {0.50f, -0.25f, 1, 0, 0},
      {0.47f, -0.40f, 0.8f, -0.6f, 0}, {0.40f, -0.50f, 0.3f, -0.95f, 0}, {0.30f, -0.38f, -0.7f, -0.7f, 0},
      {0.28f, -0.34f, 0, -1, 1},       {0.16f, -0.36f, 0.7f, -0.7f, 1},  {0.14f, -0.40f, 0, -1, 1},
      {0.00f, -0.40f, 0, -1, 1},
  };
  constexpr int kRows = sizeof rows / sizeof rows[0];
  for (int s = 0; s <= kSegments; ++s) {
    for (const Row& row : rows) {
      const Vec3 around = ring(s, 1, 0);
      b.vertex(ring(s, row.r, row.y), normalized(around * row.nr + Vec3{0, row.ny, 0}), row.paint);
    }
  }
  for (int s = 0; s < kSegments; ++s) {
    for (int r = 0; r + 1 < kRows; ++r) {
      const auto a = static_cast<std::uint16_t>(s * kRows + r);
      const auto c = static_cast<std::uint16_t>(a + kRows);
      const Vec3 out = b.mesh.vertices[a].normal + b.mesh.vertices[c + 1].normal;
      if (rows[r].r > 0) b.triangle(a, c, static_cast<std::uint16_t>(c + 1), out);
      if (rows[r + 1].r > 0)
        b.triangle(a, static_cast<std::uint16_t>(c + 1), static_cast<std::uint16_t>(a + 1), out);
    }
  }
  return std::move(b.mesh);
}

// A cut gem standing on its point: a flat table, a crown of facets and a deep pavilion, each
// facet flat-shaded.
MeshData gem() {
  Builder b;
  constexpr int kFacets = 8;
  const Vec3 table{0, 0.5f, 0}, tip{0, -0.5f, 0};
  auto girdle = [](int i, float radius, float y) {
    const float a = 2 * kPi * static_cast<float>(i) / kFacets;
    return Vec3{radius * std::cos(a), y, radius * std::sin(a)};
  };
  auto facet = [&](Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 centre = (p0 + p1 + p2) * (1.0f / 3);
    Vec3 n = normalized(cross(p1 - p0, p2 - p0));
    if (dot(n, centre) < 0) n = n * -1.0f;
    b.triangle(b.vertex(p0, n), b.vertex(p1, n), b.vertex(p2, n), n);
  };
  for (int i = 0; i < kFacets; ++i) {
    const Vec3 g0 = girdle(i, 0.5f, 0.15f), g1 = girdle(i + 1, 0.5f, 0.15f);
    const Vec3 t0 = girdle(i, 0.3f, 0.5f), t1 = girdle(i + 1, 0.3f, 0.5f);
    facet(table, t0, t1);
    facet(t0, g0, g1);
    facet(t0, g1, t1);
    facet(g0, tip, g1);
  }
  return std::move(b.mesh);
}

MeshData cone() {
  Builder b;
  const Vec3 down{0, -1, 0};
  const auto centre = b.vertex({0, -0.5f, 0}, down);
  for (int s = 0; s <= kSegments; ++s) b.vertex(ring(s, 0.5f, -0.5f), down);
  for (int s = 0; s < kSegments; ++s)
    b.triangle(centre, static_cast<std::uint16_t>(centre + 1 + s), static_cast<std::uint16_t>(centre + 2 + s),
               down);
  for (int s = 0; s < kSegments; ++s) {
    // The side's normal leans up by the slope (radius 0.5 over height 1).
    const Vec3 n0 = normalized(ring(s, 1, 0.5f)), n1 = normalized(ring(s + 1, 1, 0.5f));
    const Vec3 nTip = normalized(n0 + n1);
    b.triangle(b.vertex(ring(s, 0.5f, -0.5f), n0), b.vertex(ring(s + 1, 0.5f, -0.5f), n1),
               b.vertex({0, 0.5f, 0}, nTip), nTip);
  }
  return std::move(b.mesh);
}

}  // namespace

MeshData makePrimitive(Primitive shape) {
  switch (shape) {
    case Primitive::Sphere:
      return sphere();
    case Primitive::Cylinder:
      return cylinder();
    case Primitive::Plane:
      return plane();
    case Primitive::Tyre:
      return tyre();
    case Primitive::Gem:
      return gem();
    case Primitive::Cone:
      return cone();
    case Primitive::Block:
      return block();
    case Primitive::Box:
    case Primitive::Count:
      break;
  }
  return box();
}

ShapeParts shapeParts(std::string_view shape, Vec3 size) {
  ShapeParts out;
  // There is no bounds check: parts holds three entries, which the capsule can fill.
  auto add = [&](Primitive p, Vec3 centre, Vec3 partSize) { out.parts[out.count++] = {p, centre, partSize}; };
  if (shape == "sphere") {
    add(Primitive::Sphere, {}, size);
  } else if (shape == "cylinder") {
    add(Primitive::Cylinder, {}, size);
  } else if (shape == "plane") {
    add(Primitive::Plane, {}, size);
  } else if (shape == "capsule") {
    // Round ends as wide as the narrower side, the straight part between them.
    const float r = std::min({size.x, size.z, size.y}) * 0.5f;
    // A size of {1, 2, 1} gives r = 0.5, a body 1 high and ends centred at y = -0.5 and 0.5. When
    // the height is the narrowest side the body is 0, no cylinder is added and both spheres
    // coincide at the centre.
    const float body = size.y - 2 * r;
    if (body > 0) add(Primitive::Cylinder, {}, {size.x, body, size.z});
    for (float end : {-1.0f, 1.0f})
      add(Primitive::Sphere, {0, end * (size.y * 0.5f - r), 0}, {size.x, 2 * r, size.z});
  } else {
    add(Primitive::Box, {}, size);
  }
  return out;
}

}  // namespace axle
