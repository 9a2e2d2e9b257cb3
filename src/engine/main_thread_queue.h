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
  // drain. Returns how many ran.
  std::size_t drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace axle
