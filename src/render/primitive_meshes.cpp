/*
 * Builds the unit meshes on the CPU and splits a shape name into the primitives that draw it. Each
 * shape function feeds vertices and triangles to a Builder, which settles the winding from a rough
 * outward direction, so the functions need not care which way round they list corners. Vertices
 * are repeated wherever two faces need different normals.
 */
#include "render/primitive_meshes.h"

#include <algorithm>

namespace axle {

namespace {

constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 16;     // pole to pole on the sphere

class Builder {
 public:
  MeshData mesh;

  // The index is 16 bits wide, so a mesh must stay within 65536 vertices; the sphere, the largest
  // here, has 17 * 25 = 425.
  std::uint16_t vertex(Vec3 p, Vec3 n) {
    mesh.vertices.push_back({p, n});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
  }
  // Adds the triangle, flipped if needed so that it faces along `outward`.
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, Vec3 outward) {
    const auto& v = mesh.vertices;
    const Vec3 n = cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // Only the sign matters, so outward need not be a unit vector or exactly perpendicular to the
    // triangle.
    if (dot(n, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  // The corners must go round the edge in order, either way, because the split runs along the
  // diagonal a to c.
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

MeshData box() {
  Builder b;
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    // The other two axes, taken cyclically, span the face: for axis 2 they are 0 and 1.
    const Vec3 u = axes[(axis + 1) % 3];
    const Vec3 w = axes[(axis + 2) % 3];
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * side;
      const Vec3 c = n * 0.5f;
      const auto v0 = b.vertex(c - u * 0.5f - w * 0.5f, n);
      const auto v1 = b.vertex(c + u * 0.5f - w * 0.5f, n);
      const auto v2 = b.vertex(c + u * 0.5f + w * 0.5f, n);
      const auto v3 = b.vertex(c - u * 0.5f + w * 0.5f, n);
      b.quad(v0, v1, v2, v3, n);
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

}  // namespace

MeshData makePrimitive(Primitive shape) {
  switch (shape) {
    case Primitive::Sphere:
      return sphere();
    case Primitive::Cylinder:
      return cylinder();
    case Primitive::Plane:
      return plane();
    // Count is not a shape; it falls back to the box.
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
