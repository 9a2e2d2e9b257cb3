/*
 * Sleeps until a running due time and measures the real time between calls.
 */
#include "render/frame_pacer.h"

#include <thread>

namespace axle {

float FramePacer::wait(int targetFps) {
  if (targetFps > 0) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
    // Counting from the previous due time, not from the wake-up, keeps small oversleeps from
    // adding up.
    due_ += period;
    const auto now = Clock::now();
    if (due_ < now) due_ = now;  // late: start counting again from here
    std::this_thread::sleep_until(due_);
  }
  const auto now = Clock::now();
  const float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace axle
