// Real-time frame pacing: waits until the next frame is due at the rate the game asked for
// (Runtime::targetFrameRate; zero or less means as fast as possible) and reports the real
// time since the previous frame. A frame that ran late does not make the next ones hurry.
#pragma once

#include <chrono>

namespace axle {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  FramePacer() : last_(Clock::now()), due_(last_) {}
  // Seconds since the previous call.
  float wait(int targetFps);

 private:
  Clock::time_point last_;
  Clock::time_point due_;
};

}  // namespace axle
