// The persistent key-value settings store: typed int and float values under case-sensitive
// string keys. A read of the wrong type is treated as an absent key.
#pragma once

#include <optional>
#include <string_view>

namespace axle {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual std::optional<int> readInt(std::string_view key) const = 0;
  virtual std::optional<float> readFloat(std::string_view key) const = 0;
  virtual void writeInt(std::string_view key, int value) = 0;
  virtual void writeFloat(std::string_view key, float value) = 0;
};

}  // namespace axle
