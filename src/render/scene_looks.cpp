#include "render/scene_looks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace axle {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.06f, 0.06f, 0.08f, 1};
constexpr Color kGlass{0.12f, 0.16f, 0.26f, 1};
constexpr Color kLamp{1, 0.96f, 0.75f, 1};
constexpr Color kBeak{1, 0.55f, 0.08f, 1};
constexpr Color kComb{0.95f, 0.2f, 0.2f, 1};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

struct LookBuilder {
  Look look;
  LookBuilder& part(Primitive p, Vec3 centre, Vec3 size, Color color = {0, 0, 0, -1}, Vec3 rotation = {}) {
    if (look.count < static_cast<int>(std::size(look.parts)))
      look.parts[look.count++] = {p, centre, size, rotation, color};
    return *this;
  }
  LookBuilder& own(Primitive p) { return part(p, {}, {1, 1, 1}); }
};

// Two eyes looking forward (+Z) from the front face, at height y, `apart` of the width.
void eyes(LookBuilder& b, float y, float z, float apart, float size) {
  for (float side : {-1.0f, 1.0f}) {
    b.part(Primitive::Sphere, {side * apart, y, z}, {size, size * 2.2f, size * 0.6f}, kWhite);
    b.part(Primitive::Sphere, {side * apart, y, z + size * 0.25f}, {size * 0.5f, size * 1.1f, size * 0.35f},
           kInk);
  }
}

// The shell of a skin's car, by the skin's key (the body material is "body_" + key); the
// front is +Z. Sizes are shares of the shell (1.3 x 0.5 x 2.4 m).
Look bodyLook(std::string_view skin) {
  LookBuilder b;
  b.look.bevel = 0.2f;
  if (skin == "yellowch" || skin == "purplech") {
    // A chick: a round body with a tail tuft; its head is the cabin.
    b.own(Primitive::Sphere).part(Primitive::Sphere, {0, 0.35f, -0.5f}, {0.35f, 0.7f, 0.15f});
    return b.look;
  }
  b.own(Primitive::Box);
  for (float side : {-1.0f, 1.0f})
    b.part(Primitive::Sphere, {side * 0.32f, 0.05f, 0.5f}, {0.16f, 0.35f, 0.03f}, kLamp);
  if (skin == "default" || skin == "redcar") {
    b.part(Primitive::Box, {-0.12f, 0.5f, 0}, {0.08f, 0.06f, 1.0f}, kWhite);
    b.part(Primitive::Box, {0.12f, 0.5f, 0}, {0.08f, 0.06f, 1.0f}, kWhite);
  } else if (skin == "orangecar") {
    b.part(Primitive::Box, {0, 0.5f, 0}, {0.3f, 0.06f, 1.0f}, kInk);
  } else if (skin == "purplecar") {
    for (float side : {-1.0f, 1.0f})
      b.part(Primitive::Box, {side * 0.5f, -0.35f, 0}, {0.04f, 0.25f, 0.85f}, {0.3f, 1, 1, 1});
  } else if (skin == "girl") {
    for (float side : {-1.0f, 1.0f})
      b.part(Primitive::Sphere, {side * 0.5f, 0.1f, 0.2f}, {0.04f, 0.5f, 0.12f}, {1, 0.75f, 0.85f, 1});
  } else if (skin == "pirate") {
    b.part(Primitive::Box, {0, 0.5f, 0.05f}, {1.0f, 0.06f, 0.12f}, {0.85f, 0.1f, 0.1f, 1});
  }
  return b.look;
}

// The cabin above the shell (0.9 x 0.4 x 1.1 m): a glass windshield, and the skin's face for
// the figures.
Look cabinLook(std::string_view skin) {
  LookBuilder b;
  b.look.bevel = 0.14f;
  if (skin == "yellowch" || skin == "purplech") {
    const Color head = skin == "yellowch" ? Color{0.98f, 0.86f, 0.2f, 1} : Color{0.7f, 0.42f, 0.95f, 1};
    b.part(Primitive::Sphere, {0, 0.55f, 0.35f}, {0.9f, 2.0f, 0.75f}, head);
    eyes(b, 0.85f, 0.68f, 0.2f, 0.2f);
    b.part(Primitive::Cone, {0, 0.45f, 0.8f}, {0.2f, 0.28f, 0.5f}, kBeak, {90, 0, 0});
    b.part(Primitive::Sphere, {0, 1.6f, 0.35f}, {0.12f, 0.7f, 0.3f}, kComb);
    return b.look;
  }
  b.own(Primitive::Box);
  b.part(Primitive::Box, {0, 0.05f, 0.47f}, {0.85f, 0.7f, 0.08f}, kGlass);
  if (skin == "pirate") {
    // A skull on the windshield and a red bandana round the roof.
    b.part(Primitive::Sphere, {0, 0.12f, 0.53f}, {0.36f, 0.75f, 0.08f}, kWhite);
    for (float side : {-1.0f, 1.0f})
      b.part(Primitive::Sphere, {side * 0.07f, 0.18f, 0.57f}, {0.1f, 0.22f, 0.04f}, kInk);
    b.part(Primitive::Box, {0, 0.45f, 0}, {1.04f, 0.2f, 1.04f}, {0.85f, 0.1f, 0.1f, 1});
  } else if (skin == "girl") {
    eyes(b, 0.1f, 0.53f, 0.2f, 0.16f);
    // A bow on the roof.
    for (float side : {-1.0f, 1.0f})
      b.part(Primitive::Sphere, {side * 0.17f, 0.68f, 0}, {0.34f, 0.7f, 0.3f}, {1, 0.25f, 0.55f, 1});
    b.part(Primitive::Sphere, {0, 0.68f, 0}, {0.14f, 0.5f, 0.14f}, {0.9f, 0.1f, 0.4f, 1});
  } else {
    eyes(b, 0.1f, 0.53f, 0.22f, 0.13f);
  }
  return b.look;
}

bool isTyre(std::string_view m) {
  return startsWith(m, "wheel_") || m == "enemy_wheel" || m == "showcase_tyre" || m == "tire" ||
         m == "lane_tire";
}

bool isProp(std::string_view m) {
  static constexpr std::array<std::string_view, 9> kProps{
      "windmill", "windmill_sail", "barrel", "barrel_ring", "magnet", "mine", "saw", "gate_wall", "ramp"};
  for (std::string_view p : kProps)
    if (m == p) return true;
  return false;
}

Look roadLook(ThemeRole role) {
  LookBuilder b;
  b.own(Primitive::Box);
  b.look.pattern = Pattern::Road;
  b.look.castsShadow = false;
  b.look.role = role;
  return b.look;
}

// A share of `size` for a length in metres along each axis.
Vec3 share(Vec3 metres, Vec3 size) {
  return {size.x != 0 ? metres.x / size.x : 0, size.y != 0 ? metres.y / size.y : 0,
          size.z != 0 ? metres.z / size.z : 0};
}

// An arrow on the sign's plate, `at` metres from the beam's centre, pointing along +X (dir 1),
// -X (-1), up (2) or down (-2). A turned part is scaled in its own axes.
void arrow(LookBuilder& b, Vec3 size, Vec3 at, int dir) {
  constexpr float kShaft = 0.38f, kThick = 0.16f, kHead = 0.34f, kHeadWide = 0.42f, kDepth = 0.06f;
  const bool across = dir == 1 || dir == -1;
  const float sign = dir > 0 ? 1.0f : -1.0f;
  const Vec3 along = across ? Vec3{sign, 0, 0} : Vec3{0, sign, 0};
  const Vec3 shaftSize = across ? Vec3{kShaft, kThick, kDepth} : Vec3{kThick, kShaft, kDepth};
  b.part(Primitive::Box, share(at - along * (kHead * 0.5f), size), share(shaftSize, size), kInk);
  // The cone's tip is up (+Y): turned a quarter about Z for the sideways arrows, a half for down.
  const Vec3 turn{0, 0, across ? -90.0f * sign : (sign > 0 ? 0.0f : 180.0f)};
  b.part(Primitive::Cone, share(at + along * (kShaft * 0.5f), size), share({kHeadWide, kHead, kDepth}, size),
         kInk, turn);
}

// Cones round the middle of a shape, in its XZ plane, pointing out: a mine's spikes, a saw's
// teeth. `dims` are each cone's base across, its height and its base along the rim (metres).
void spikes(LookBuilder& b, Vec3 size, int count, float radius, Vec3 dims, Color color) {
  for (int k = 0; k < count; ++k) {
    const float heading = 360.0f * static_cast<float>(k) / static_cast<float>(count);
    const float a = heading * kDeg2Rad;
    const float out = radius + dims.y * 0.5f;
    // A quarter turn about Z lays the tip along +X; the heading then turns it round Y.
    b.part(Primitive::Cone, share({std::cos(a) * out, 0, -std::sin(a) * out}, size), share(dims, size), color,
           {0, heading, -90});
  }
}

// A sea mine: a ball with spikes round it.
Look mineLook(Vec3 size) {
  LookBuilder b;
  b.look.role = ThemeRole::Prop;
  b.own(Primitive::Sphere);
  spikes(b, size, 6, size.x * 0.42f, {0.16f, 0.32f, 0.16f}, {0.75f, 0.75f, 0.8f, 1});
  return b.look;
}

// A saw blade: a disc with teeth round its rim.
Look sawLook(Vec3 size) {
  LookBuilder b;
  b.look.role = ThemeRole::Prop;
  b.own(Primitive::Cylinder);
  spikes(b, size, 7, size.x * 0.45f, {size.y, 0.4f, 0.42f}, {0.82f, 0.84f, 0.88f, 1});
  return b.look;
}

// A windmill's tower: a white tower with a pointed roof and a door.
Look windmillLook(Vec3 size) {
  LookBuilder b;
  b.look.role = ThemeRole::Prop;
  b.look.bevel = 0.08f;
  b.own(Primitive::Box);
  b.part(Primitive::Cone, share({0, size.y * 0.5f + 0.45f, 0}, size),
         share({size.x * 1.5f, 0.9f, size.z * 1.5f}, size), {0.75f, 0.2f, 0.18f, 1});
  b.part(Primitive::Box, share({0, -size.y * 0.5f + 0.45f, -size.z * 0.5f}, size),
         share({0.4f, 0.9f, 0.06f}, size), {0.35f, 0.22f, 0.12f, 1});
  return b.look;
}

// A spinner's arm: a long bar with warning bands, so it reads as the thing that sweeps.
Look spinnerArmLook(Vec3 size) {
  LookBuilder b;
  b.look.bevel = 0.08f;
  b.own(Primitive::Box);
  for (int k = 0; k < 4; ++k) {
    const float x = (-0.375f + 0.25f * static_cast<float>(k)) * size.x;
    b.part(Primitive::Box, share({x, 0, 0}, size), share({0.45f, size.y * 1.04f, size.z * 1.04f}, size),
           kInk);
  }
  return b.look;
}

// The finish chest: wood with gold bands and a lock, full of gems that show once the lid is up.
Look chestLook(Vec3 size) {
  constexpr Color kGold{1.0f, 0.8f, 0.15f, 1};
  constexpr Color kGemBlue{0.3f, 0.9f, 1.0f, 1};
  LookBuilder b;
  b.look.bevel = 0.1f;
  b.own(Primitive::Box);
  for (float side : {-1.0f, 1.0f})
    b.part(Primitive::Box, share({side * size.x * 0.3f, 0, 0}, size),
           share({0.3f, size.y * 1.02f, size.z * 1.04f}, size), kGold);
  b.part(Primitive::Box, share({0, size.y * 0.32f, -size.z * 0.5f - 0.04f}, size),
         share({0.5f, 0.6f, 0.1f}, size), kGold);
  // Under the closed lid, above the rim: only an open chest shows them.
  for (int k = 0; k < 3; ++k) {
    const float x = (static_cast<float>(k) - 1) * size.x * 0.26f;
    b.part(Primitive::Gem, share({x, size.y * 0.5f + 0.2f, (k == 1 ? 0.2f : -0.25f)}, size),
           share({0.8f, 0.55f, 0.8f}, size), kGemBlue);
  }
  return b.look;
}

}  // namespace

GateSign gateSignOf(std::string_view gate, std::string_view material) {
  if (material != "gate_sign") return GateSign::None;
  if (gate == "gate_narrow") return GateSign::Narrow;
  if (gate == "gate_wide") return GateSign::Wide;
  if (gate == "gate_high") return GateSign::High;
  if (gate == "gate_low") return GateSign::Low;
  return GateSign::None;
}

Look gateSignLook(GateSign sign, Vec3 size, float height) {
  LookBuilder b;
  b.look.bevel = 0.05f;
  b.look.role = ThemeRole::Prop;
  b.own(Primitive::Box);
  if (sign == GateSign::None) return b.look;
  const float post = 0.3f;
  for (float side : {-1.0f, 1.0f})
    b.part(Primitive::Cylinder, share({side * (size.x * 0.5f + post * 0.5f), -height * 0.5f, 0}, size),
           share({post, height + size.y, post}, size));
  // The plate stands on the beam, facing the car (-Z).
  const float plateY = size.y * 0.5f + 0.45f, face = -size.z * 0.5f - 0.1f;
  b.part(Primitive::Box, share({0, plateY, face + 0.05f}, size), share({2.4f, 1.0f, 0.1f}, size), kWhite);
  const float iconZ = face - 0.03f;
  switch (sign) {
    case GateSign::Narrow:
      arrow(b, size, {-0.55f, plateY, iconZ}, 1);
      arrow(b, size, {0.55f, plateY, iconZ}, -1);
      break;
    case GateSign::Wide:
      arrow(b, size, {-0.55f, plateY, iconZ}, -1);
      arrow(b, size, {0.55f, plateY, iconZ}, 1);
      break;
    case GateSign::High:
      arrow(b, size, {0, plateY, iconZ}, 2);
      break;
    case GateSign::Low:
      arrow(b, size, {0, plateY, iconZ}, -2);
      break;
    case GateSign::None:
      break;
  }
  return b.look;
}

Look lookFor(std::string_view shape, std::string_view material, Vec3 size) {
  if (material == "ground_light") return roadLook(ThemeRole::Road);
  if (material == "ground_dark") return roadLook(ThemeRole::RoadAlt);
  if (material == "lane_ground") return roadLook(ThemeRole::RivalRoad);
  if (startsWith(material, "bonus_floor")) return roadLook(ThemeRole::None);
  if (startsWith(material, "body_")) return bodyLook(material.substr(5));
  if (startsWith(material, "cabin_")) return cabinLook(material.substr(6));
  // The skin offer's showcase: the same figures, shell and cabin in one material.
  if (startsWith(material, "showcase_") && material != "showcase_tyre") {
    const std::string_view skin = material.substr(9);
    return size.y >= 0.5f ? bodyLook(skin) : cabinLook(skin);
  }
  LookBuilder b;
  if (shape == "cylinder" && isTyre(material)) return b.own(Primitive::Tyre).look;
  if (material == "tire_rim") return b.look;  // the tyre has its own hub
  if (material == "bonus_gem") return b.own(Primitive::Gem).look;
  if (material == "chest_wood" && shape == "box" && size.x > 2) return chestLook(size);
  if (material == "mine" && shape == "sphere") return mineLook(size);
  if (material == "saw" && shape == "cylinder") return sawLook(size);
  if (material == "windmill" && shape == "box") return windmillLook(size);
  // Blocks are short; only a spinner's arm is this long.
  if (material == "block_trigger" && shape == "box" && size.x > 4 * size.z) return spinnerArmLook(size);
  const ShapeParts parts = shapeParts(shape, size);
  for (int i = 0; i < parts.count; ++i) {
    const ShapePart& p = parts.parts[i];
    const Vec3 share{size.x != 0 ? p.size.x / size.x : 1, size.y != 0 ? p.size.y / size.y : 1,
                     size.z != 0 ? p.size.z / size.z : 1};
    const Vec3 at{size.x != 0 ? p.centre.x / size.x : 0, size.y != 0 ? p.centre.y / size.y : 0,
                  size.z != 0 ? p.centre.z / size.z : 0};
    b.part(p.primitive, at, share);
  }
  // Small props keep a round edge; big plain boxes (walls, planks, floors) are sharp blocks, the
  // cheapest shape to draw.
  const float smallest = std::min({size.x, size.y, size.z});
  b.look.bevel = smallest >= 0.25f && size.x * size.y * size.z < 4.0f ? 0.08f : 0.0f;
  if (isProp(material)) b.look.role = ThemeRole::Prop;
  if (shape == "plane") b.look.castsShadow = false;
  return b.look;
}

}  // namespace axle
