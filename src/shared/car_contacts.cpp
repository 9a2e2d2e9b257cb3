#include "shared/car_contacts.h"

#include <algorithm>

namespace axle {

namespace {
// Room for everything a car touches at once (gates, pickups, blocks, ground pieces) before
// the list would grow mid-race.
constexpr std::size_t kReservedEntries = 32;
}  // namespace

CarContacts::CarContacts() { entries_.reserve(kReservedEntries); }

CarContacts::Entry* CarContacts::find(Kind kind, std::uint32_t otherId) {
  for (Entry& e : entries_)
    if (e.kind == kind && e.otherId == otherId) return &e;
  return nullptr;
}

bool CarContacts::enter(Kind kind, const Contact& c) {
  if (Entry* e = find(kind, c.otherId)) {
    ++e->count;
    if (!e->lead) e->lead = c.self;
    return false;
  }
  entries_.push_back({kind, c.otherId, 1, c.self});
  return true;
}

bool CarContacts::stay(Kind kind, const Contact& c) {
  Entry* e = find(kind, c.otherId);
  if (!e) return false;  // an enter we never saw (the car's collider was off): not ours to act on
  if (!e->lead) e->lead = c.self;
  return e->lead == c.self;
}

bool CarContacts::exit(Kind kind, const Contact& c) {
  Entry* e = find(kind, c.otherId);
  if (!e) return false;
  if (e->lead == c.self) e->lead = nullptr;
  if (--e->count > 0) return false;
  *e = entries_.back();
  entries_.pop_back();
  return true;
}

int CarContacts::touching(Kind kind, std::uint32_t otherId) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.kind == kind && e.otherId == otherId; });
  return it == entries_.end() ? 0 : it->count;
}

}  // namespace axle
