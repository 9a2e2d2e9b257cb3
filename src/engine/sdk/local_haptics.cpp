/*
 * Counts haptic requests by type and turns the counts and the latest requests into JSON. The four
 * request methods each bump a counter and then hand a HapticCall to remember(), which overwrites
 * the oldest entry once the ring is full. The counters therefore cover the object's lifetime,
 * while the call list in record() reaches back at most kRecent calls.
 */
#include "engine/sdk/local_haptics.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace axle {

namespace {

// Indexed by the numeric value of HapticKind, as played_ is, so the order must follow the enum and
// both arrays must grow with it.
constexpr std::array<const char*, 5> kKindNames{"none", "light_impact", "soft_impact", "rigid_impact",
                                                "success"};

const char* kindName(HapticKind k) { return kKindNames[static_cast<std::size_t>(k)]; }

nlohmann::ordered_json callJson(const HapticCall& c) {
  switch (c.type) {
    case HapticCall::Type::Play:
      return {{"call", "play"}, {"kind", kindName(c.kind)}};
    case HapticCall::Type::Continuous:
      return {{"call", "continuous"},
              {"intensity", c.intensity},
              {"sharpness", c.sharpness},
              {"duration", c.duration}};
    case HapticCall::Type::StopContinuous:
      return {{"call", "stop_continuous"}};
    case HapticCall::Type::StopAll:
      break;
  }
  // StopAll breaks out of the switch to here, so every path returns a value.
  return {{"call", "stop_all"}};
}

}  // namespace

void LocalHaptics::play(HapticKind kind) {
  ++played_[static_cast<std::size_t>(kind)];
  remember({HapticCall::Type::Play, kind});
}

void LocalHaptics::playContinuous(float intensity, float sharpness, float duration) {
  ++continuous_;
  remember({HapticCall::Type::Continuous, HapticKind::None, intensity, sharpness, duration});
}

void LocalHaptics::stopContinuous() {
  ++stopContinuous_;
  remember({HapticCall::Type::StopContinuous});
}

void LocalHaptics::stopAll() {
  ++stopAll_;
  remember({HapticCall::Type::StopAll});
}

// total_ never wraps back to zero at kRecent; only the slot does. The call made when total_ is 40
// lands in slot 8.
void LocalHaptics::remember(const HapticCall& call) { ring_[total_++ % kRecent] = call; }

std::vector<HapticCall> LocalHaptics::recent() const {
  std::vector<HapticCall> out;
  const std::size_t n = std::min(total_, kRecent);
  // With total_ at 40, i runs from 8 to 39 and reads slots 8 to 31, then 0 to 7.
  for (std::size_t i = total_ - n; i < total_; ++i) out.push_back(ring_[i % kRecent]);
  return out;
}

nlohmann::ordered_json LocalHaptics::record() const {
  nlohmann::ordered_json played = nlohmann::ordered_json::object();
  for (std::size_t k = 0; k < kKindNames.size(); ++k) played[kKindNames[k]] = played_[k];
  nlohmann::ordered_json recentCalls = nlohmann::ordered_json::array();
  for (const HapticCall& c : recent()) recentCalls.push_back(callJson(c));
  return {{"played", std::move(played)},
          {"continuous", continuous_},
          {"stop_continuous", stopContinuous_},
          {"stop_all", stopAll_},
          {"recent", std::move(recentCalls)}};
}

}  // namespace axle
