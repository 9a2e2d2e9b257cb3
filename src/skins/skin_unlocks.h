// The unlock values of skins 1..7 in catalogue order: the key each is stored under and the
// LevelLoader field that holds it. Skin number k has entry k - 1; the shop sells all but
// "orangecar" (skin 5), in this order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/LevelLoader.h"

namespace axle {

struct SkinUnlock {
  std::string_view key;
  std::int32_t LevelLoader::*field;
};

inline constexpr std::array<SkinUnlock, 7> kSkinUnlocks{{
    {keys::yellowch, &LevelLoader::yellowch},
    {keys::redcar, &LevelLoader::redcar},
    {keys::purplech, &LevelLoader::purplech},
    {keys::girl, &LevelLoader::girl},
    {keys::orangecar, &LevelLoader::orangecar},
    {keys::pirate, &LevelLoader::pirate},
    {keys::purplecar, &LevelLoader::purplecar},
}};

// Shop index -> entry of kSkinUnlocks.
inline constexpr std::array<std::size_t, 6> kShopSkins{0, 1, 2, 3, 5, 6};

}  // namespace axle
