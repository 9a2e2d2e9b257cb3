#include "web_haptics.h"

#include <algorithm>
#include <cmath>

#include "engine/sdk/local_haptics.h"
#include "page_calls.h"

namespace axle {

WebHaptics::Pattern WebHaptics::patternOf(HapticKind kind) {
  switch (kind) {
    case HapticKind::LightImpact: return {{10, 0, 0}, 1};
    case HapticKind::SoftImpact: return {{20, 0, 0}, 1};
    case HapticKind::RigidImpact: return {{40, 0, 0}, 1};
    case HapticKind::Success: return {{30, 60, 30}, 3};
    case HapticKind::None: break;
  }
  return {};
}

int WebHaptics::continuousMs(float intensity, float duration) {
  if (!(intensity > 0) || !(duration > 0)) return 0;
  const float ms = std::min(intensity, 1.0f) * std::min(duration, 10.0f) * 1000.0f;
  return std::max(1, static_cast<int>(std::lround(ms)));
}

void WebHaptics::play(HapticKind kind) {
  record_.play(kind);
  const Pattern pattern = patternOf(kind);
  if (pattern.count > 0) axle_page_vibrate(pattern.steps, pattern.count);
}

void WebHaptics::playContinuous(float intensity, float sharpness, float duration) {
  record_.playContinuous(intensity, sharpness, duration);
  const int ms = continuousMs(intensity, duration);
  if (ms > 0) axle_page_vibrate(&ms, 1);
}

void WebHaptics::stopContinuous() {
  record_.stopContinuous();
  const int off = 0;
  axle_page_vibrate(&off, 1);
}

void WebHaptics::stopAll() {
  record_.stopAll();
  const int off = 0;
  axle_page_vibrate(&off, 1);
}

}  // namespace axle
