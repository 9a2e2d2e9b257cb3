// The frame loop and the Runtime the game's components see.
//
// One frame, in this order:
//   1. apply a scene load requested in the previous frame (kept roots survive), then run
//      loaded() for the new scene's active components in scene order;
//   2. creation() for every active, enabled component that has not had it;
//   3. sample the pointer (hidden while something covers the game); a tap (the pointer went
//      down) presses the UI button under it;
//   4. fixed physics steps for the accumulated time: physics-step hooks, then the physics
//      system advances and delivers contacts;
//   5. frame hooks, due delayed calls, resumed routines, animators, late-frame hooks;
//   6. drain the main-thread queue;
//   7. end-of-frame tasks (destruction, then registered tasks such as the store's flush).
// While a full-screen ad covers the game (setCover) a frame is paused: only the pointer is
// sampled (to hide a hold that met the cover), the SDK's unscaled calls run, the main-thread
// queue drains and the end-of-frame tasks run; game time and the frame count stand still.
// Headless runs use a fixed 1/60 s frame and take time from the integer frame count, so every
// run with the same seed and input is identical. See docs/frame-order.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/delayed_calls.h"
#include "engine/main_thread_queue.h"
#include "engine/memory_settings_store.h"
#include "engine/null_services.h"
#include "platform/ad_network.h"
#include "platform/runtime.h"
#include "platform/world.h"

namespace axle {

class Animator;
class PhysicsSystem;
class PointerSource;
class SceneProvider;

struct EngineOptions {
  std::uint64_t seed = 1;
  float fixedStep = 0.02f;
  // Headless: every frame is exactly 1/fps seconds of engine time.
  bool headless = true;
  int headlessFps = 60;
};

class Engine final : public Runtime, private WorldListener {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Wiring; the engine does not own these. Unset services fall back to do-nothing ones.
  void setSceneProvider(SceneProvider* provider) { scenes_ = provider; }
  void setPhysics(PhysicsSystem* physics) { physics_ = physics; }
  void setPointerSource(PointerSource* source) { pointerSource_ = source; }
  // Asked once per frame: something (a full-screen ad) covers the game. While it does, the game
  // is paused and sees the pointer up, and a hold that met the cover stays hidden until it is
  // released.
  void setCover(std::function<bool()> covering) { cover_ = std::move(covering); }
  void setSettings(SettingsStore* store) { settings_ = store ? store : &memoryStore_; }
  void setAnalytics(Analytics* a) { analytics_ = a ? a : &nullAnalytics_; }
  void setAds(AdNetwork* a) { ads_ = a ? a : &nullAds_; }
  void setAdConfig(AdConfig config) { adConfig_ = std::move(config); }
  void setSocial(SocialNetwork* s) { social_ = s ? s : &nullSocial_; }
  void setHaptics(Haptics* h) { haptics_ = h ? h : &nullHaptics_; }
  // Where log lines go (default: standard error).
  void setLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
  // Runs at the end of every frame, after destruction.
  void addEndOfFrameTask(std::function<void()> task) { endOfFrame_.push_back(std::move(task)); }

  // Requests the first scene; it is built at the start of the next frame.
  void start(int buildIndex = 0) { loadScene(buildIndex); }
  // Runs one frame. Headless engines ignore realDt and advance by their fixed frame.
  void runFrame(float realDt = 0);
  void runFrames(int count);
  // Runs frames until `seconds` of engine time have passed, or the game is past its last scene.
  void runFor(float seconds);
  // One frame of the fixed headless length, whichever clock the engine runs on: what a script
  // command means by "a frame".
  void runFixedFrame() { runFrame(fixedFrame()); }
  float fixedFrame() const { return 1.0f / static_cast<float>(options_.headlessFps); }

  // The last scene build failure, empty when none.
  const std::string& loadError() const { return loadError_; }
  // The game asked for a scene past the end of the build list (a folder of fewer scenes than the
  // game's levels, played through): the current scene stays, and there is nothing more to
  // play, so a run ends here.
  bool pastLastScene() const { return pastLastScene_; }
  bool headless() const { return options_.headless; }
  std::uint64_t seed() const { return options_.seed; }
  // Values taken from the game's random stream so far, one per non-empty draw: an engine of the
  // same seed that skips as many gives the same next draws (tests check outcomes against them).
  std::uint64_t randomDraws() const { return randomDraws_; }

  // Runtime
  float time() const override { return static_cast<float>(time_); }
  float unscaledTime() const override { return static_cast<float>(unscaledTime_); }
  float deltaTime() const override { return deltaTime_; }
  float fixedDeltaTime() const override { return options_.fixedStep; }
  std::int64_t frameCount() const override { return frame_; }
  void setTargetFrameRate(int fps) override { targetFps_ = fps; }
  int targetFrameRate() const override { return targetFps_; }
  int randomRange(int minInclusive, int maxExclusive) override;
  float randomRange(float minInclusive, float maxInclusive) override;
  void log(std::string_view line) override;
  const Pointer& pointer() const override { return pointer_; }
  void loadScene(int buildIndex) override { pendingLoad_ = buildIndex; }
  int activeSceneIndex() const override { return activeScene_; }
  int sceneCount() const override;
  World& world() override { return world_; }
  SceneObject* find(std::string_view name) override { return world_.find(name); }
  SceneObject* findWithTag(std::string_view tag) override { return world_.findWithTag(tag); }
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) override {
    world_.findAllWithTag(tag, out);
  }
  Camera* mainCamera() override;
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               const RigidBody* ignore = nullptr) override;
  void postToMainThread(std::function<void()> call) override { queue_.post(std::move(call)); }
  void leftUndone(Component& component) override { undone_.push_back(&component); }
  // Runs the catch-up of every component that left work undone (Runtime::leftUndone). Whatever
  // reads the scene from outside the frame (a state dump) calls this first.
  void catchUpUndone();
  void invokeLater(Component& owner, std::function<void()> call, float delay) override;
  void cancelInvokes(Component& owner) override {
    delayed_.cancel(owner);
    unscaledCalls_.cancel(owner);
  }
  void invokeLaterUnscaled(Component& owner, std::function<void()> call, float delay) override;
  SettingsStore& settings() override { return *settings_; }
  Analytics& analytics() override { return *analytics_; }
  AdNetwork& ads() override { return *ads_; }
  const AdConfig& adConfig() const override { return adConfig_; }
  SocialNetwork& social() override { return *social_; }
  Haptics& haptics() override { return *haptics_; }
  Component*& singleInstance(std::string_view type) override;

  // Figures for the debug overlay and benchmarks (physics time only in real-time runs).
  float lastPhysicsMs() const { return physicsMs_; }
  int physicsStepsLastFrame() const { return stepsLastFrame_; }

 private:
  void activationChanged(SceneObject& object, bool active) override;
  void structureChanged() override;
  void routinesStarted(Component& component) override;
  void componentEnabled(Component&) override { creationDue_ = true; }
  void destroyRequested() override { destroyPending_ = true; }

  bool runPausedFrame(float realDt);
  void applySceneLoad();
  void runLoaded(SceneObject& subtree);
  void runCreation();
  void samplePointer();
  void runPhysics(float dt);
  void runFrameHooks();
  void runLateHooks();
  void runAnimators(float dt);
  void destroyDoomed();
  void rebuildLists();
  void listHooks();
  void prepareHookLists();
  void dropUnusedHooks();
  void resumeRoutines();
  void forgetObject(SceneObject& object);

  EngineOptions options_;
  // Before the world: placements clear their slots as the world's objects are destroyed.
  std::map<std::string, Component*, std::less<>> singleInstances_;
  World world_;
  SceneProvider* scenes_ = nullptr;
  PhysicsSystem* physics_ = nullptr;
  PointerSource* pointerSource_ = nullptr;
  std::function<bool()> cover_;
  bool covered_ = false;        // this frame, as the cover said at its start
  bool pointerHidden_ = false;  // the current hold met the cover

  MemorySettingsStore memoryStore_;
  NullAnalytics nullAnalytics_;
  NullAdNetwork nullAds_;
  NullSocialNetwork nullSocial_;
  NullHaptics nullHaptics_;
  SettingsStore* settings_ = &memoryStore_;
  Analytics* analytics_ = &nullAnalytics_;
  AdNetwork* ads_ = &nullAds_;
  AdConfig adConfig_;
  SocialNetwork* social_ = &nullSocial_;
  Haptics* haptics_ = &nullHaptics_;
  std::function<void(std::string_view)> logSink_;
  std::vector<std::function<void()>> endOfFrame_;
  std::vector<Component*> undone_;  // named since their last catch-up

  std::mt19937_64 random_;
  std::uint64_t randomDraws_ = 0;
  Pointer pointer_;
  MainThreadQueue queue_;
  DelayedCalls delayed_;
  DelayedCalls unscaledCalls_;

  double time_ = 0;
  double unscaledTime_ = 0;
  std::int64_t pausedFrames_ = 0;  // frames the cover held the game (headless unscaled time)
  float deltaTime_ = 0;
  double physicsAccumulator_ = 0;
  std::int64_t frame_ = 0;
  int targetFps_ = 60;
  int pendingLoad_ = -1;
  int activeScene_ = -1;
  std::string loadError_;
  bool pastLastScene_ = false;
  float physicsMs_ = 0;
  int stepsLastFrame_ = 0;

  // Scene-order component lists, rebuilt after structural changes.
  bool listsDirty_ = true;
  bool destroyPending_ = false;
  std::vector<Component*> components_;
  // Subsequences of components_: not created yet; created, with each hook overridden (or not
  // yet known not to be); owning routines.
  std::vector<Component*> uncreated_;
  std::vector<Component*> physicsHooks_;
  std::vector<Component*> frameHooks_;
  std::vector<Component*> lateHooks_;
  std::vector<Component*> routineOwners_;
  bool unusedHookSeen_ = false;
  bool creationDue_ = true;  // something may have become ready for creation()
  // Components waiting for loaded(), kept between activations; a nested activation works
  // on the end of the list.
  std::vector<Component*> loadPending_;
  std::size_t resumeAt_ = 0;  // the routine owner being resumed
  bool resumingRoutines_ = false;
  std::vector<Animator*> animators_;
  // Scratch lists of destroyDoomed(), kept so a destruction frame allocates less.
  std::vector<SceneObject*> doomed_;
  std::vector<SceneObject*> destroyStack_;
  std::vector<Camera*> cameras_;
};

}  // namespace axle
