// How a playing ParticleEffect looks: small sparks thrown up from the object that fall back,
// shrink and fade. The sparks are a pure function of the time since the effect started (spark
// i leaves at i / rate with a direction hashed from i), so nothing is stored per effect and a
// replay looks the same every time.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/math.h"

namespace axle {

struct Spark {
  Vec3 offset;  // from the effect's position
  float size;   // metres
  float alpha;  // 0..1
};

inline constexpr float kSparkLife = 0.6f;
// At most this many sparks of one effect are alive at once (the newest are kept).
inline constexpr int kMaxSparks = 48;

// A well-mixed 32-bit hash, mapped to [0, 1): the sparks' directions, the scenery's places.
float unitHash(std::uint32_t x);

// Spark i of an effect at `sinceEmitted` seconds after it left.
Spark sparkAt(int index, float sinceEmitted);

// Calls visit(const Spark&) for each spark alive `age` seconds after the start of the play.
template <class F>
void forEachSpark(bool looping, float duration, float rate, float age, F&& visit) {
  if (age < 0 || rate <= 0) return;
  // A burst emits over its duration, at least one spark.
  int last = static_cast<int>(age * rate);
  if (!looping) last = std::min(last, std::max(0, static_cast<int>(duration * rate) - 1));
  int first = std::max(0, static_cast<int>((age - kSparkLife) * rate));
  first = std::max(first, last - kMaxSparks + 1);
  for (int i = first; i <= last; ++i) {
    const float since = age - static_cast<float>(i) / rate;
    if (since >= 0 && since < kSparkLife) visit(sparkAt(i, since));
  }
}

}  // namespace axle
