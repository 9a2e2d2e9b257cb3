// Which collider pairs touch, step by step, and the enter / stay / exit callbacks that
// follow from it. Pairs are collected after each step, compared with the previous step's and
// delivered in one stable order: exits, then enters, then stays, each by the pair's collider
// ids (lower id first, then higher), never by pointer.
//
// An event reaches the enabled components on each collider's object and on the object that
// holds the collider's rigid body (once when that is the same object). Enters and stays are
// delivered only while both colliders are still enabled on active objects when their turn
// comes: one turned off by an earlier callback of the same step gets neither, and a skipped
// enter is never followed by an exit. A collider that goes away for good (its object was
// destroyed) leaves exits for its partners, delivered after the next step, whose Contact
// names no collider or object, only the tag it had.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/physics_records.h"

namespace axle {

class ContactTracker {
 public:
  ContactTracker();
  // Collecting: every pair found touching after this step (repeats are fine).
  void beginStep() { current_.clear(); }
  void touch(ColliderRecord& a, ColliderRecord& b, bool trigger);
  // After collecting: each solid pair that touched after the last step and was not found this
  // one is asked to `stillNear`; those it keeps go on touching.
  template <class Near>
  void holdNearSolidPairs(Near stillNear) {
    std::sort(current_.begin(), current_.end());
    const std::size_t found = current_.size();
    for (const Pair& p : touching_)
      if (!p.trigger &&
          !std::binary_search(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(found), p) &&
          stillNear(*p.a, *p.b))
        current_.push_back(p);
  }
  // Compares with the previous step and calls the components.
  void deliver();
  // `record` is about to be freed: its pairs end now and its partners are told later.
  void forget(ColliderRecord& record);

 private:
  enum class Phase { Exit, Enter, Stay };
  struct Pair {
    std::uint32_t lo = 0, hi = 0;
    bool trigger = false;
    ColliderRecord* a = nullptr;  // the lower id
    ColliderRecord* b = nullptr;
    friend bool operator<(const Pair& x, const Pair& y) {
      return std::tie(x.lo, x.hi, x.trigger) < std::tie(y.lo, y.hi, y.trigger);
    }
    friend bool operator==(const Pair& x, const Pair& y) {
      return x.lo == y.lo && x.hi == y.hi && x.trigger == y.trigger;
    }
  };
  struct Gone {
    Pair pair;  // one side is null: that collider is gone
    std::string tag;
  };
  struct Event {
    Phase phase;
    Pair pair;
    const std::string* goneTag = nullptr;
    friend bool operator<(const Event& x, const Event& y) {
      return std::tie(x.phase, x.pair) < std::tie(y.phase, y.pair);
    }
  };

  void collectEvents();
  void mergePass(Phase phase);
  bool deliverEvent(const Event& e);

  std::vector<Pair> touching_;
  std::vector<Pair> current_;
  std::vector<Pair> dropped_;
  std::vector<Gone> gone_;
  std::vector<Event> events_;
};

}  // namespace axle
