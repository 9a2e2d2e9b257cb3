/*
 * Posted calls are swapped out under the lock and run without it, so a running call can post again
 * without deadlock.
 */
#include "engine/main_thread_queue.h"

namespace axle {

void MainThreadQueue::post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(call));
}

std::size_t MainThreadQueue::drain() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(pending_);
  }
  const std::size_t n = running_.size();
  for (auto& call : running_) call();
  running_.clear();
  return n;
}

}  // namespace axle
