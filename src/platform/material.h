// A renderer's material: a name (as the scene calls it) and a colour.
#pragma once

#include <string>

#include "platform/math.h"

namespace axle {

struct Material {
  std::string name = "default";
  Color color{};
  friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace axle
