// Calls posted from any thread, run on the main thread when the frame loop drains the queue.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace axle {

class MainThreadQueue {
 public:
  void post(std::function<void()> call);
  // Runs everything posted before the call; calls posted while draining wait for the next
  // drain. `beforeAny` runs first when there is anything to run. Returns how many ran.
  template <class F>
  std::size_t drain(F&& beforeAny) {
    {
      std::lock_guard lock(mutex_);
      running_.swap(pending_);
    }
    const std::size_t n = running_.size();
    if (n > 0) beforeAny();
    for (auto& call : running_) call();
    running_.clear();
    return n;
  }
  std::size_t drain() {
    return drain([] {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace axle
