/*
 * Appends under the mutex, which drain() releases before running calls, so they may post.
 */
#include "engine/main_thread_queue.h"

namespace axle {

void MainThreadQueue::post(std::function<void()> call) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(call));
}

}  // namespace axle
