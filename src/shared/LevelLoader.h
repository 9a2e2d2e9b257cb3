// The stored-progress record. Every component that keeps something across levels owns one
// private LevelLoader and moves single fields between it and the settings store through its
// own Load<field>/Save<field> pair. Records are never shared: a value reaches another
// component only by being saved by one and loaded again by the other.
//
// Each field is stored under a key equal to its name; "progression" is the only float.
// A load keeps the field as it is when the key is absent or holds the other type, so a
// first launch reads as the initial values below (20 gems, everything else 0).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/settings_store.h"

namespace axle {

struct LevelLoader {
  std::int32_t currentlevel = 0;
  std::int32_t vibrate = 0;
  std::int32_t sound = 0;
  std::int32_t gem = 20;
  std::int32_t selection = 0;
  std::int32_t yellowch = 0;
  std::int32_t redcar = 0;
  std::int32_t purplech = 0;
  std::int32_t girl = 0;
  std::int32_t orangecar = 0;
  std::int32_t pirate = 0;
  std::int32_t purplecar = 0;
  float progression = 0.0f;
  std::int32_t levelcount = 0;
  std::int32_t barrel = 0;
  std::int32_t rocket = 0;
  std::int32_t mine = 0;
};

// The store's keys, spelled once.
namespace keys {
inline constexpr std::string_view currentlevel = "currentlevel";
inline constexpr std::string_view vibrate = "vibrate";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view gem = "gem";
inline constexpr std::string_view selection = "selection";
inline constexpr std::string_view yellowch = "yellowch";
inline constexpr std::string_view redcar = "redcar";
inline constexpr std::string_view purplech = "purplech";
inline constexpr std::string_view girl = "girl";
inline constexpr std::string_view orangecar = "orangecar";
inline constexpr std::string_view pirate = "pirate";
inline constexpr std::string_view purplecar = "purplecar";
inline constexpr std::string_view progression = "progression";
inline constexpr std::string_view levelcount = "levelcount";
inline constexpr std::string_view barrel = "barrel";
inline constexpr std::string_view rocket = "rocket";
inline constexpr std::string_view mine = "mine";
}  // namespace keys

// The bodies of the components' Load/Save pairs.
inline void loadStored(const SettingsStore& store, std::string_view key, std::int32_t& field) {
  if (auto value = store.readInt(key)) field = *value;
}
inline void loadStored(const SettingsStore& store, std::string_view key, float& field) {
  if (auto value = store.readFloat(key)) field = *value;
}
inline void saveStored(SettingsStore& store, std::string_view key, std::int32_t value) {
  store.writeInt(key, value);
}
inline void saveStored(SettingsStore& store, std::string_view key, float value) {
  store.writeFloat(key, value);
}

}  // namespace axle
