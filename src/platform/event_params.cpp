/*
 * Finds keys by a linear scan, so a pointer from get() may dangle once a later set() makes the
 * vector grow.
 */
#include "platform/event_params.h"

namespace axle {

void EventParams::set(std::string_view key, EventValue value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

const EventValue* EventParams::get(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

}  // namespace axle
