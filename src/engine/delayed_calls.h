// Operations scheduled to run after a delay of engine time, owned by a component. Due calls
// run in order of due time, then of scheduling; a call scheduled while others run waits at
// least until the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace axle {

class Component;

class DelayedCalls {
 public:
  DelayedCalls();
  // `call` is due `delay` seconds after `now`.
  void schedule(Component& owner, std::function<void()> call, float now, float delay);
  void cancel(const Component& owner);
  // Runs every call whose delay is over at `now` (platform/time_gates.h).
  void runDue(float now);
  std::size_t pending() const { return calls_.size(); }

 private:
  struct Call {
    Component* owner;
    std::function<void()> call;
    float since;
    float delay;
    std::uint64_t seq;
  };
  std::vector<Call> calls_;
  std::vector<Call> running_;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace axle
