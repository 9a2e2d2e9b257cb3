/*
 * Each request goes to the local record first, then becomes millisecond steps for the page. Both
 * play methods end in vibrate(), which sets felt_; both stop methods end in stop(), which clears
 * it.
 */
#include "web_haptics.h"

#include <algorithm>
#include <cmath>

#include "engine/sdk/local_haptics.h"
#include "page_calls.h"

namespace axle {

WebHaptics::Pattern WebHaptics::patternOf(HapticKind kind) {
  switch (kind) {
    case HapticKind::LightImpact:
      return {{10, 0, 0}, 1};
    case HapticKind::SoftImpact:
      return {{20, 0, 0}, 1};
    case HapticKind::RigidImpact:
      return {{40, 0, 0}, 1};
    case HapticKind::Success:
      return {{30, 60, 30}, 3};
    case HapticKind::None:
      break;
  }
  return {};
}

int WebHaptics::continuousMs(float intensity, float duration) {
  // The negated comparisons make NaN return 0 too, as zero and negatives do.
  if (!(intensity > 0) || !(duration > 0)) return 0;
  const float ms = std::min(intensity, 1.0f) * std::min(duration, 10.0f) * 1000.0f;
  // Intensity 0.5 for 0.2 s gives 100 ms; the floor of 1 keeps a tiny positive request from
  // rounding to nothing.
  return std::max(1, static_cast<int>(std::lround(ms)));
}

void WebHaptics::vibrate(const int* steps, int count) {
  // An empty pattern, as for None, leaves felt_ alone, so an earlier pulse can still be stopped.
  if (count <= 0) return;
  axle_page_vibrate(steps, count);
  felt_ = true;
}

// The game stops haptics at every finish, most often with nothing playing: the page hears
// of a stop only when something may still be buzzing.
void WebHaptics::stop() {
  if (!felt_) return;
  const int off = 0;
  axle_page_vibrate(&off, 1);
  felt_ = false;
}

void WebHaptics::play(HapticKind kind) {
  record_.play(kind);
  const Pattern pattern = patternOf(kind);
  vibrate(pattern.steps, pattern.count);
}

void WebHaptics::playContinuous(float intensity, float sharpness, float duration) {
  record_.playContinuous(intensity, sharpness, duration);
  const int ms = continuousMs(intensity, duration);
  vibrate(&ms, ms > 0 ? 1 : 0);
}

void WebHaptics::stopContinuous() {
  record_.stopContinuous();
  stop();
}

void WebHaptics::stopAll() {
  record_.stopAll();
  stop();
}

}  // namespace axle
