// How each MeshRenderer is drawn: the parts it is built of (a primitive each, placed in the
// renderer's own unit box), how round the box edges are, whether it casts a shadow and how the
// road, the land and lit windows are patterned. Picked once per renderer from the scene's
// own names (the shape, the material's name), so a gem is a cut gem, a wheel a tyre with a
// hub, a skin's body that skin's figure and the track a road with edges and lane marks.
#pragma once

#include <cstdint>
#include <string_view>

#include "render/primitive_meshes.h"

namespace axle {

enum class Pattern : std::uint8_t { None, Road, Windows };
// What the level's theme does to the colour: the road's two tones, the rival's lane, props'
// palette.
enum class ThemeRole : std::uint8_t { None, Road, RoadAlt, RivalRoad, Prop };

struct LookPart {
  Primitive primitive = Primitive::Box;
  Vec3 centre{};             // in units of the renderer's size, from its centre
  Vec3 size{1, 1, 1};        // share of the renderer's size
  Vec3 rotation{};           // Euler degrees, applied before the placement
  Color color{0, 0, 0, -1};  // alpha < 0: the material's colour
};

struct Look {
  LookPart parts[8];
  int count = 0;
  float bevel = 0;  // metres of edge rounding of box parts
  Pattern pattern = Pattern::None;
  bool castsShadow = true;
  ThemeRole role = ThemeRole::None;
};

// The look of a renderer with this shape, material name and size.
Look lookFor(std::string_view shape, std::string_view material, Vec3 size);

// What a gate asks of the car, shown on its sign: keep the wheels in (narrow), spread them
// (wide), lift the body (high) or keep it down (low).
enum class GateSign : std::uint8_t { None, Narrow, Wide, High, Low };
// The sign a renderer shows: the beam ("gate_sign") of a gate named "gate_" + its fit.
GateSign gateSignOf(std::string_view gate, std::string_view material);
// The beam on two posts reaching `height` metres down to the ground, with a plate on top
// showing the sign's arrows.
Look gateSignLook(GateSign sign, Vec3 size, float height);

}  // namespace axle
