// Parameters of an analytics event: string keys to string, int32 or float32 values, kept in
// insertion order. Setting an existing key keeps its place and takes the new value and type;
// nothing is ever removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace axle {

using EventValue = std::variant<std::string, std::int32_t, float>;

class EventParams {
 public:
  using Entry = std::pair<std::string, EventValue>;

  void set(std::string_view key, EventValue value);
  void set(std::string_view key, const char* value) { set(key, EventValue{std::string(value)}); }
  // Exact matches, so that set("continue", 0) stores int 0 rather than taking the literal 0
  // for a null const char*, and a double literal does not compile (ambiguous) instead of
  // being cut to an int.
  void set(std::string_view key, std::int32_t value) { set(key, EventValue{value}); }
  void set(std::string_view key, float value) { set(key, EventValue{value}); }
  const EventValue* get(std::string_view key) const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace axle
