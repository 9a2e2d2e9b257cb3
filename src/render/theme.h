// A level's look: sky, fog, light, the ground beyond the track, the road and the scenery along
// it. A level names its theme in its scene (a root object "theme" whose child is named after
// the theme); a scene without one gets the first.
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

namespace axle {

class World;

enum class Scenery { Trees, Cacti, Pines, Rocks, Palms, Towers };

struct Theme {
  std::string_view name;
  glm::vec3 zenith, horizon;  // the sky from straight up to the horizon; the fog is the horizon
  float fogStart, fogEnd;     // metres from the camera
  glm::vec3 sunColor, skyLight, groundLight;  // the sun and the soft light from above and below
  glm::vec3 land;                             // the ground either side of the track
  glm::vec3 road, roadAlt;                    // the track's two alternating road colours
  glm::vec3 propTint;                         // props are pulled a little toward it
  Scenery scenery;
};

inline constexpr int kThemeCount = 6;
const Theme& themeAt(int index);
// The theme the world's scene names; the first when it names none or an unknown one.
const Theme& themeOf(const World& world);

}  // namespace axle
