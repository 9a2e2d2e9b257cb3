// A settings store held in memory only: the default for tests and for runs without a data
// directory. The file-backed store in store/ builds on the same value map.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/settings_store.h"

namespace axle {

class MemorySettingsStore : public SettingsStore {
 public:
  using Value = std::variant<int, float>;

  bool hasKey(std::string_view key) const override;
  std::optional<int> readInt(std::string_view key) const override;
  std::optional<float> readFloat(std::string_view key) const override;
  void writeInt(std::string_view key, int value) override;
  void writeFloat(std::string_view key, float value) override;

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  void replaceAll(std::map<std::string, Value, std::less<>> values) { values_ = std::move(values); }
  // Whether anything was written since the last clearDirty().
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }

 private:
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace axle
