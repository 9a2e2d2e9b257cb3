// Our physics reports every collider pair, so a car with several colliders (body, two wheels)
// hears about one gate, tire or block once per collider of its own that touches it. The rules
// must act once per other collider: on the first of the car's colliders to touch it, not again
// until the last of them has left, and a stay once per step. Trigger and solid contacts are
// counted apart. Entries are kept in a small list that reuses its storage (no allocation once
// warm); a collider that went away sends its exit with its stable id, which ends its entry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/contact.h"

namespace axle {

class CarContacts {
 public:
  enum class Kind : std::uint8_t { Trigger, Solid };

  CarContacts();

  // True when `c` is the first of the car's colliders touching c's other collider.
  bool enter(Kind kind, const Contact& c);
  // True for one of the car's colliders per other collider and step: the one that entered
  // first, or after it left, the next one that stays.
  bool stay(Kind kind, const Contact& c);
  // True when the last of the car's colliders has left c's other collider.
  bool exit(Kind kind, const Contact& c);
  // How many of the car's colliders touch the other collider with this id.
  int touching(Kind kind, std::uint32_t otherId) const;

 private:
  struct Entry {
    Kind kind;
    std::uint32_t otherId;
    int count;
    const Collider* lead;  // the car's collider whose stay acts
  };
  Entry* find(Kind kind, std::uint32_t otherId);
  std::vector<Entry> entries_;
};

}  // namespace axle
