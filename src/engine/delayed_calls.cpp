/*
 * Holds calls in a pending list until a frame finds them due, then moves those to a second list,
 * sorts them and runs them from there. A running call may therefore schedule or cancel without
 * disturbing the list being walked, since both touch only the pending one. Both lists keep their
 * storage between frames.
 */
#include "engine/delayed_calls.h"

#include <algorithm>

#include "platform/time_gates.h"

namespace axle {

namespace {
// Room for the calls a busy scene has pending at once, before the lists would grow mid-race.
constexpr std::size_t kReservedCalls = 64;
}  // namespace

DelayedCalls::DelayedCalls() {
  calls_.reserve(kReservedCalls);
  running_.reserve(kReservedCalls);
}

void DelayedCalls::schedule(Component& owner, std::function<void()> call, float now, float delay) {
  calls_.push_back({&owner, std::move(call), now, delay, nextSeq_++});
}

void DelayedCalls::cancel(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
}

void DelayedCalls::runDue(float now) {
  auto due = [&](const Call& c) { return waitIsOver(now, c.since, c.delay); };
  auto end = [](const Call& c) { return static_cast<double>(c.since) + c.delay; };
  if (std::none_of(calls_.begin(), calls_.end(), due)) return;
  running_.clear();
  for (auto& c : calls_)
    if (due(c)) running_.push_back(std::move(c));
  std::erase_if(calls_, [](const Call& c) { return !c.call; });
  // Sorted by end time, not by scheduling: 0.5 s asked at 1.0 runs before 0.4 s asked at 1.2 (1.5
  // against 1.6).
  std::sort(running_.begin(), running_.end(),
            [&](const Call& a, const Call& b) { return end(a) != end(b) ? end(a) < end(b) : a.seq < b.seq; });
  for (auto& c : running_) c.call();
  running_.clear();
}

}  // namespace axle
