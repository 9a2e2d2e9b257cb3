/*
 * Turns the state of popup animators and particle effects into one flash, one shake and a list of
 * pops per frame. rebuild() sorts the scene's sources into lists, and update() runs it only when
 * the world or its structure version differs from last time. The results are then cleared and
 * derived again from each source's age, so nothing carries over between frames. Losses are read
 * before effects, which lets a crash overwrite a hit.
 */
#include "render/hit_feedback.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/animator.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

constexpr Color kHitColor{1, 0.15f, 0.1f, 1};
constexpr Color kCrashColor{1, 0.92f, 0.75f, 1};
constexpr float kHitFlash = 0.55f;
constexpr float kCrashFlash = 0.7f;
constexpr float kHitShake = 0.12f;  // metres
constexpr float kCrashShake = 0.35f;

glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

bool underMainCar(const SceneObject& o) {
  // Starts at the parent, so the main car itself does not count as being under it.
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->name() == names::kMainCar) return true;
  return false;
}

// A popup pulses while its animator runs: the animator switches itself off when the pulse ends.
bool pulsing(const Animator& a, float within) {
  return a.enabled() && a.object().activeInHierarchy() && a.stateTime() < within;
}

float effectAge(const ParticleEffect& e, float now) {
  // -1 stands for an effect that is not showing; update() skips negative ages.
  return e.enabled() && e.isPlaying() && e.object().activeInHierarchy() ? now - e.startedAt() : -1.0f;
}

}  // namespace

float flashStrength(float age, float length) {
  if (age < 0 || age >= length || length <= 0) return 0;
  const float left = 1 - age / length;
  // Squared, so it drops quickly and then tails off: halfway through a hit (0.15 of 0.3 s) it is
  // 0.25, which gives an alpha of 0.55 * 0.25 = 0.14.
  return left * left;
}

glm::vec3 shakeOffset(float age, float amplitude, float length) {
  const float s = flashStrength(age, length) * amplitude;
  // Different rates and a phase on y keep the two axes out of step, so the picture does not just
  // slide along one diagonal.
  return {s * std::sin(age * 71.0f), s * std::sin(age * 53.0f + 1.3f), 0};
}

void HitFeedback::rebuild(const World& world) {
  losses_.clear();
  gains_.clear();
  effects_.clear();
  players_.clear();
  world.forEachObject([&](const SceneObject& o) {
    const std::string_view name = o.name();
    if (o.tag() == tags::kPlayer) players_.push_back(&o);
    if (auto* a = o.getComponent<Animator>()) {
      if (name == names::kLossPopup) losses_.push_back(a);
      if (name == names::kTirePopup || name == names::kSecondTirePopup) {
        const UiText* t = o.getComponent<UiText>();
        // The colour is copied here, so a later change of the text's colour shows only after the
        // next rebuild.
        gains_.push_back({a, t ? t->color : Color{1, 0.85f, 0.2f, 1}});
      }
    }
    if (auto* e = o.getComponent<ParticleEffect>(); e && underMainCar(o)) {
      if (name == "expl") effects_.push_back({e, true});
      if (name == "coinp" || name == "coinp1" || name == "firer") effects_.push_back({e, false});
    }
  });
}

glm::vec3 HitFeedback::carCentre() const {
  // Activity is tested at each call because it can change between rebuilds; the first active
  // player wins, and with none the pop lands at the origin.
  for (const SceneObject* p : players_)
    if (p->activeInHierarchy()) return toGlm(p->transform().position()) + glm::vec3(0, 0.6f, 0);
  return glm::vec3(0);
}

void HitFeedback::update(const World& world, float now) {
  // The lists hold raw pointers into the scene, so this check must come before they are read.
  if (&world != world_ || world.structureVersion() != version_) {
    world_ = &world;
    version_ = world.structureVersion();
    rebuild(world);
  }
  flash_ = {};
  shake_ = glm::vec3(0);
  pops_.clear();
  for (const Animator* a : losses_)
    if (pulsing(*a, kHitFlashTime)) {
      flash_ = {kHitColor, kHitFlash * flashStrength(a->stateTime(), kHitFlashTime), true};
      shake_ = shakeOffset(a->stateTime(), kHitShake, kHitFlashTime);
    }
  for (const PopupSource& g : gains_)
    if (pulsing(*g.animator, kPopTime)) pops_.push_back({carCentre(), g.color, g.animator->stateTime()});
  for (const EffectSource& s : effects_) {
    const float age = effectAge(*s.effect, now);
    if (age < 0) continue;
    if (s.crash && age < kCrashFlashTime) {
      // The crash outshines a hit in the same frame.
      flash_ = {kCrashColor, kCrashFlash * flashStrength(age, kCrashFlashTime), false};
      shake_ = shakeOffset(age, kCrashShake, kCrashFlashTime);
    } else if (!s.crash && age < kPopTime) {
      // An effect's pop sits at the effect itself, a popup's at the car. One that keeps playing
      // pops only in its first 0.35 s.
      pops_.push_back({toGlm(s.effect->object().transform().position()), s.effect->color, age});
    }
  }
}

}  // namespace axle
