/*
 * Keeps one constant table of looks and finds a row by number or by the name a scene carries. The
 * rows are filled by position, so their values must stay in the order of Theme's fields; swapping
 * two colours there without changing the rows would mix them up here. Both lookups return
 * references into the table, so callers own nothing.
 */
#include "render/theme.h"

#include <array>

#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {

namespace {

// Bright and saturated by day; the night city lives on its lit windows and a blue dusk.
const std::array<Theme, kThemeCount> kThemes{{
    {"meadow",
     {0.30f, 0.62f, 0.98f},
     {0.78f, 0.90f, 1.0f},
     90,
     330,
     {1.0f, 0.96f, 0.86f},
     {0.55f, 0.68f, 0.85f},
     {0.42f, 0.50f, 0.30f},
     {0.42f, 0.76f, 0.30f},
     {0.56f, 0.58f, 0.64f},
     {0.50f, 0.52f, 0.58f},
     {0.35f, 0.75f, 0.30f},
     Scenery::Trees},
    {"desert",
     {0.35f, 0.60f, 0.90f},
     {1.0f, 0.88f, 0.66f},
     80,
     300,
     {1.0f, 0.92f, 0.76f},
     {0.70f, 0.66f, 0.62f},
     {0.62f, 0.48f, 0.30f},
     {0.93f, 0.76f, 0.48f},
     {0.62f, 0.55f, 0.48f},
     {0.56f, 0.49f, 0.42f},
     {0.95f, 0.65f, 0.30f},
     Scenery::Cacti},
    {"snow",
     {0.45f, 0.66f, 0.92f},
     {0.90f, 0.95f, 1.0f},
     60,
     260,
     {1.0f, 0.98f, 0.95f},
     {0.70f, 0.78f, 0.90f},
     {0.75f, 0.78f, 0.85f},
     {0.95f, 0.97f, 1.0f},
     {0.55f, 0.62f, 0.72f},
     {0.49f, 0.56f, 0.66f},
     {0.55f, 0.75f, 1.0f},
     Scenery::Pines},
    {"canyon",
     {0.38f, 0.55f, 0.85f},
     {0.98f, 0.74f, 0.56f},
     70,
     280,
     {1.0f, 0.86f, 0.70f},
     {0.68f, 0.58f, 0.56f},
     {0.60f, 0.36f, 0.24f},
     {0.78f, 0.42f, 0.25f},
     {0.52f, 0.44f, 0.42f},
     {0.46f, 0.39f, 0.37f},
     {0.90f, 0.45f, 0.25f},
     Scenery::Rocks},
    {"beach",
     {0.20f, 0.62f, 0.95f},
     {0.70f, 0.93f, 1.0f},
     100,
     360,
     {1.0f, 0.97f, 0.90f},
     {0.55f, 0.75f, 0.88f},
     {0.70f, 0.62f, 0.45f},
     {0.98f, 0.88f, 0.62f},
     {0.60f, 0.62f, 0.66f},
     {0.54f, 0.56f, 0.60f},
     {0.20f, 0.80f, 0.85f},
     Scenery::Palms},
    {"nightcity",
     {0.04f, 0.05f, 0.16f},
     {0.30f, 0.20f, 0.45f},
     50,
     240,
     {0.62f, 0.66f, 0.95f},
     {0.30f, 0.30f, 0.55f},
     {0.25f, 0.15f, 0.30f},
     {0.16f, 0.16f, 0.24f},
     {0.24f, 0.24f, 0.32f},
     {0.20f, 0.20f, 0.28f},
     {0.85f, 0.30f, 0.95f},
     Scenery::Towers},
}};

}  // namespace

// An index past the end wraps round: with six rows, 7 gives 7 % 6 = 1, the desert. The unsigned
// cast keeps a negative index inside the table as well.
const Theme& themeAt(int index) { return kThemes[static_cast<std::size_t>(index) % kThemes.size()]; }

// Reads only the first child of a matching root. A root with no child or an unknown name does not
// end the search, so a later root called "theme" can still decide.
const Theme& themeOf(const World& world) {
  for (const auto& root : world.roots()) {
    if (root->name() != "theme" || root->childCount() == 0) continue;
    const std::string_view id = root->child(0)->name();
    for (const Theme& t : kThemes)
      if (t.name == id) return t;
  }
  return kThemes[0];
}

}  // namespace axle
