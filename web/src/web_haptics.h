// Haptics in the browser: each request the game makes is recorded by the local stand-in (for
// state dumps, as on the desktop) and felt through the page's vibration (navigator.vibrate,
// where the browser has it). The game itself decides whether to play at all (its "vibrate"
// setting), so what reaches the page already follows the setting.
#pragma once

#include "platform/haptics.h"

namespace axle {

class LocalHaptics;

class WebHaptics final : public Haptics {
 public:
  explicit WebHaptics(LocalHaptics& record) : record_(record) {}

  void play(HapticKind kind) override;
  void playContinuous(float intensity, float sharpness, float duration) override;
  void stopContinuous() override;
  void stopAll() override;

  // The vibration pattern (milliseconds on, off, on ...) a phone plays for one kind.
  struct Pattern {
    int steps[3] = {0, 0, 0};
    int count = 0;
  };
  static Pattern patternOf(HapticKind kind);
  // A continuous request as one pulse: a browser cannot vary strength, so a weak or short
  // request is a shorter buzz. Zero for nothing felt.
  static int continuousMs(float intensity, float duration);

 private:
  void vibrate(const int* steps, int count);
  void stop();

  LocalHaptics& record_;
  bool felt_ = false;  // a vibration was asked for since the last stop
};

}  // namespace axle
