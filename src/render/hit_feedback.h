// Short answers to what just happened to the player's car, gone within a fraction of a second:
// a red flash at the canvas edges and a small shake of the picture when a block costs a
// segment, a bright flash and a harder shake when the car blows up, and a pop (a ring of
// sparks round a soft puff) where a tire, a gem or nitro is taken. Everything is read from
// what the scene already shows (the "-1" and "+1" popups' pulses, the car's explosion and
// pickup effects) and is a pure function of the time since it started, so the game is
// untouched and a replay looks the same; the shake moves only the drawn view.
//
// The sources are found when the scene's structure changes, never by name per frame.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/math.h"

namespace axle {

class Animator;
class ParticleEffect;
class SceneObject;
class World;

inline constexpr float kHitFlashTime = 0.3f;    // a block hit's edge flash and shake
inline constexpr float kCrashFlashTime = 0.5f;  // the crash's flash and shake
inline constexpr float kPopTime = 0.35f;        // a pickup's pop
inline constexpr int kPopSparks = 10;           // sparks round one pop

// The flash over the picture: its colour, how strong (0: none) and whether it lights only the
// canvas edges (a hit) or the whole canvas (a crash).
struct ScreenFlash {
  Color color{1, 1, 1, 1};
  float alpha = 0;
  bool edges = false;
};

// Strength of a flash `age` seconds into one lasting `length`: full at once, eased out.
float flashStrength(float age, float length);
// The picture's offset (metres) `age` seconds into a shake of `amplitude` lasting `length`.
glm::vec3 shakeOffset(float age, float amplitude, float length);

struct PopSpark {
  glm::vec3 offset;  // from the pop's centre
  float size;        // metres
  float alpha;       // 0..1
};
// Calls visit(const PopSpark&) for the puff and the ring of a pop `age` seconds old.
template <class F>
void forEachPopSpark(float age, F&& visit);

class HitFeedback {
 public:
  // Reads this frame's sources; `now` is the engine's (scaled) time.
  void update(const World& world, float now);

  const ScreenFlash& flash() const { return flash_; }
  const glm::vec3& shake() const { return shake_; }
  // Calls visit(centre, color, age) for each pop showing this frame.
  template <class F>
  void forEachPop(F&& visit) const {
    for (const Pop& p : pops_) visit(p.centre, p.color, p.age);
  }

 private:
  struct PopupSource {
    const Animator* animator;
    Color color;
  };
  struct EffectSource {
    const ParticleEffect* effect;
    bool crash;  // the car's explosion; otherwise a pickup's burst or the nitro flames
  };
  struct Pop {
    glm::vec3 centre;
    Color color;
    float age;
  };
  void rebuild(const World& world);
  glm::vec3 carCentre() const;

  std::vector<const Animator*> losses_;  // the "-1" popups
  std::vector<PopupSource> gains_;       // the "+1" popups
  std::vector<EffectSource> effects_;
  std::vector<const SceneObject*> players_;  // the cars' "Player" colliders, any activity
  std::vector<Pop> pops_;
  ScreenFlash flash_;
  glm::vec3 shake_{0};
  const World* world_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
};

template <class F>
void forEachPopSpark(float age, F&& visit) {
  if (age < 0 || age >= kPopTime) return;
  const float life = age / kPopTime;
  const float fade = 1 - life;
  // The puff swells and fades; the ring flies out from it.
  visit(PopSpark{{0, 0, 0}, 0.6f + 1.8f * life, 0.45f * fade * fade});
  const float radius = 0.3f + 2.0f * (1 - fade * fade);
  for (int i = 0; i < kPopSparks; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kPopSparks;
    visit(PopSpark{{std::cos(a) * radius, 0.4f + std::sin(a) * radius * 0.8f, 0}, 0.5f * fade, fade});
  }
}

}  // namespace axle
