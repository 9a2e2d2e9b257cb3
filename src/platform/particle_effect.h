// A particle effect as plain state: looping, or a burst that plays for `duration` seconds.
#pragma once

#include "platform/component.h"
#include "platform/fields.h"

namespace axle {

class ParticleEffect : public Component {
  AXLE_COMPONENT(ParticleEffect)
 public:
  bool looping = false;
  float duration = 1.0f;
  bool playOnLoad = false;
  Color color{};
  float rate = 30.0f;  // particles per second, for the window

  void describe(FieldVisitor& v) override;
  void loaded() override;

  void play();
  void stop();
  bool isPlaying() const;
  // Engine time the current play started at.
  float startedAt() const { return startedAt_; }

 private:
  bool playing_ = false;
  float startedAt_ = 0;
};

// Null-safe calls for the game's optional effect references.
inline void play(ParticleEffect* effect) {
  if (effect) effect->play();
}

// For effects asked for every step: restarting a running effect would stutter it.
inline void keepPlaying(ParticleEffect* effect) {
  if (effect && !effect->isPlaying()) effect->play();
}

inline void stop(ParticleEffect* effect) {
  if (effect) effect->stop();
}

}  // namespace axle
