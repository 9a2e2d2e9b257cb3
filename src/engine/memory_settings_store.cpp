/*
 * Keeps settings in an ordered map of int or float values, which can be searched by string_view
 * without building a string. Each write marks the store dirty, even when the value stays the same.
 */
#include "engine/memory_settings_store.h"

namespace axle {

bool MemorySettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<int> MemorySettingsStore::readInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
  return std::get<int>(it->second);
}

std::optional<float> MemorySettingsStore::readFloat(std::string_view key) const {
  auto it = values_.find(key);
  // Nothing is converted: a key written as the int 3 gives no float here, though hasKey() finds
  // it.
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return std::nullopt;
  return std::get<float>(it->second);
}

void MemorySettingsStore::writeInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), Value{value});
  dirty_ = true;
}

void MemorySettingsStore::writeFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), Value{value});
  dirty_ = true;
}

}  // namespace axle
