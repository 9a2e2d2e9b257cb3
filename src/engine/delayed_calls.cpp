#include "engine/delayed_calls.h"

#include <algorithm>

namespace axle {

void DelayedCalls::schedule(Component& owner, std::function<void()> call, double due) {
  calls_.push_back({&owner, std::move(call), due, nextSeq_++});
}

void DelayedCalls::cancel(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
}

void DelayedCalls::runDue(double now) {
  constexpr double kTolerance = 1e-4;
  auto due = [&](const Call& c) { return c.due <= now + kTolerance; };
  if (std::none_of(calls_.begin(), calls_.end(), due)) return;
  running_.clear();
  for (auto& c : calls_)
    if (due(c)) running_.push_back(std::move(c));
  std::erase_if(calls_, [](const Call& c) { return !c.call; });
  std::sort(running_.begin(), running_.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& c : running_) c.call();
  running_.clear();
}

}  // namespace axle
