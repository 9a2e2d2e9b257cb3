// Everything a component reaches beyond its own object: time, input, randomness, the log,
// scene loading and look-ups, physics queries, the main-thread queue and the SDK services.
// The engine implements it; a component gets it from rt().
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/pointer.h"

namespace axle {

class AdNetwork;
class Analytics;
class Camera;
class Collider;
class Component;
class Haptics;
class RigidBody;
class SceneObject;
class SettingsStore;
class SocialNetwork;
class World;
struct AdConfig;

struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
  Collider* collider = nullptr;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Scaled engine time in seconds since start, frame time, the fixed physics step. Game time
  // stands still while a full-screen ad covers the game.
  virtual float time() const = 0;
  // Seconds since start that run on while the game is paused under an ad (the SDK's clock).
  virtual float unscaledTime() const = 0;
  virtual float deltaTime() const = 0;
  virtual float fixedDeltaTime() const = 0;
  virtual std::int64_t frameCount() const = 0;
  virtual void setTargetFrameRate(int fps) = 0;
  virtual int targetFrameRate() const = 0;

  // Uniform integer from minInclusive up to but NOT including maxExclusive (min when the range
  // is empty): randomRange(0, 4) gives 0, 1, 2 or 3 and never 4. Then a uniform float in
  // [minInclusive, maxInclusive], both ends included.
  virtual int randomRange(int minInclusive, int maxExclusive) = 0;
  virtual float randomRange(float minInclusive, float maxInclusive) = 0;

  virtual void log(std::string_view line) = 0;
  virtual const Pointer& pointer() const = 0;

  // Requests the scene with this build index; it replaces the current one after this frame.
  virtual void loadScene(int buildIndex) = 0;
  virtual int activeSceneIndex() const = 0;
  virtual int sceneCount() const = 0;

  virtual World& world() = 0;
  // Active objects only, in scene order.
  virtual SceneObject* find(std::string_view name) = 0;
  virtual SceneObject* findWithTag(std::string_view tag) = 0;
  virtual void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) = 0;
  // The enabled Camera on an active object tagged "MainCamera".
  virtual Camera* mainCamera() = 0;

  // Closest hit along the ray within maxDistance; triggers are hit; a collider containing
  // the origin is ignored. With `ignore`, nothing that moves with that rigid body (its solid
  // colliders and the triggers on it) is hit either: a car probing the ground under itself.
  virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                       const RigidBody* ignore = nullptr) = 0;

  // Runs `call` on the main thread during the next queue drain; safe from any thread.
  // A hook that skipped work whose result nobody can see or touch yet (a hidden piece placed
  // from others, a spinner out of the play) names its component once; its catchUp() runs before
  // anything outside the late-frame hooks could read the result: a main-thread call or a
  // destruction later in the frame, a scene load, or a state dump between frames.
  virtual void leftUndone(Component& component) = 0;
  virtual void postToMainThread(std::function<void()> call) = 0;
  // Runs `call` after `delay` seconds, owned by `owner` (dropped when it is destroyed).
  virtual void invokeLater(Component& owner, std::function<void()> call, float delay) = 0;
  virtual void cancelInvokes(Component& owner) = 0;
  // As invokeLater, on unscaled time, and run while the game is paused: for the SDK stand-ins,
  // never for scene components.
  virtual void invokeLaterUnscaled(Component& owner, std::function<void()> call, float delay) = 0;

  virtual SettingsStore& settings() = 0;
  virtual Analytics& analytics() = 0;
  virtual AdNetwork& ads() = 0;
  virtual const AdConfig& adConfig() const = 0;
  virtual SocialNetwork& social() = 0;
  virtual Haptics& haptics() = 0;

  // The slot of the live instance of a single-instance component type (by its type name),
  // nullptr while there is none. Slots belong to this running game and go with it, so two
  // games in one process never see each other's; a slot's address never changes.
  virtual Component*& singleInstance(std::string_view type) = 0;
};

}  // namespace axle
