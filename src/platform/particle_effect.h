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

}  // namespace axle
