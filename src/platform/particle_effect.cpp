/*
 * Runs no timer: play() stamps the engine time and isPlaying() compares against it, so a burst
 * ends by itself while playing_ stays true until stop().
 */
#include "platform/particle_effect.h"

#include "platform/runtime.h"

namespace axle {

void ParticleEffect::describe(FieldVisitor& v) {
  v.field("looping", looping);
  v.field("duration", duration);
  v.field("playOnLoad", playOnLoad);
  v.field("color", color);
  v.field("rate", rate);
}

void ParticleEffect::loaded() {
  if (playOnLoad) play();
}

void ParticleEffect::play() {
  playing_ = true;
  startedAt_ = rt().time();
}

void ParticleEffect::stop() { playing_ = false; }

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  return looping || rt().time() - startedAt_ < duration;
}

}  // namespace axle
