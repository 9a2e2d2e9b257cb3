// The haptics library as the game sees it.
#pragma once

namespace axle {

enum class HapticKind { None, LightImpact, SoftImpact, RigidImpact, Success };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void play(HapticKind kind) = 0;
  virtual void playContinuous(float intensity, float sharpness, float duration) = 0;
  virtual void stopContinuous() = 0;
  virtual void stopAll() = 0;
};

}  // namespace axle
