// The shapes the renderer draws, as unit meshes centred on the origin and fitting the box
// [-0.5, 0.5]^3 (the plane is the y = 0 square facing +Y). The renderer scales them by the
// renderer's size and the object's transform. Triangles wind so that cross(b - a, c - a)
// points out of the shape.
//
// The box has rounded edges: its vertices sit kBevelReference inside the corners along their
// normals, so the vertex shader can give the edges any radius in metres whatever the box's
// scale (radius 0 is a sharp box). The block is a sharp box of twelve triangles, for the road,
// the land and other shapes too big for rounding to show. Cylinders and tyres stand along Y;
// the cone's tip is up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace axle {

enum class Primitive : std::uint8_t { Box, Sphere, Cylinder, Plane, Tyre, Gem, Cone, Block, Count };

inline constexpr float kBevelReference = 0.1f;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float paint = 0;  // 0: the instance's colour; 1: a light metal (a tyre's hub)
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles
};

MeshData makePrimitive(Primitive shape);

// How a MeshRenderer's shape name is drawn: one primitive, or (capsule) a cylinder with a
// sphere at each end. "mesh" shapes and unknown names are drawn as their bounding box.
struct ShapePart {
  Primitive primitive;
  Vec3 centre;  // in the renderer's local space
  Vec3 size;
};
struct ShapeParts {
  ShapePart parts[3];
  int count = 0;
};
ShapeParts shapeParts(std::string_view shape, Vec3 size);

}  // namespace axle
