// The haptics library's local stand-in: it counts what the game asked for and keeps the most
// recent calls in a fixed ring, so recording costs no allocation on the paths that play
// haptics every frame.
#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/haptics.h"

namespace axle {

struct HapticCall {
  enum class Type { Play, Continuous, StopContinuous, StopAll };
  Type type = Type::Play;
  HapticKind kind = HapticKind::None;                // Play only
  float intensity = 0, sharpness = 0, duration = 0;  // Continuous only
};

class LocalHaptics final : public Haptics {
 public:
  static constexpr std::size_t kRecent = 32;

  void play(HapticKind kind) override;
  void playContinuous(float intensity, float sharpness, float duration) override;
  void stopContinuous() override;
  void stopAll() override;

  int played(HapticKind kind) const { return played_[static_cast<std::size_t>(kind)]; }
  int continuousCalls() const { return continuous_; }
  int stopContinuousCalls() const { return stopContinuous_; }
  int stopAllCalls() const { return stopAll_; }
  // The latest calls, oldest first, at most kRecent.
  std::vector<HapticCall> recent() const;
  nlohmann::ordered_json record() const;

 private:
  void remember(const HapticCall& call);

  std::array<int, 5> played_{};
  int continuous_ = 0;
  int stopContinuous_ = 0;
  int stopAll_ = 0;
  std::array<HapticCall, kRecent> ring_{};
  std::size_t total_ = 0;  // calls remembered so far; the ring holds the last kRecent
};

}  // namespace axle
