#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/engine_key.h"
#include "engine/physics_system.h"
#include "engine/pointer_source.h"
#include "engine/scene_provider.h"
#include "engine/ui_taps.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/scene_object.h"

namespace axle {

namespace {
// Real-time frames longer than this are cut, so a stall does not run physics for ages.
constexpr float kMaxRealFrame = 0.1f;
constexpr int kMaxStepsPerFrame = 8;
// Room for the components that may leave work undone at once (the pieces of the cars).
constexpr std::size_t kReservedUndone = 128;

// The hook lists hold created components only: enabled and on an active object is enough.
bool ready(const Component& c) { return c.enabled() && c.object().activeInHierarchy(); }

// Calls one hook on a list's ready components, noting any that turn out not to override it.
// By index: a hook may rebuild the lists (a look-up after a structural change).
template <void (Component::*Hook)(), std::uint8_t Bit>
bool runHookList(const std::vector<Component*>& list) {
  bool unusedSeen = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!ready(*c)) continue;
    (c->*Hook)();
    // Only noted here: erasing from the list now would shift the entries still to be walked. The
    // next prepareHookLists() drops them.
    unusedSeen |= (c->unusedHooks(engineKey()) & Bit) != 0;
  }
  return unusedSeen;
}

// Visits a parent before its children, in child order.
template <class F>
void forEachInSubtree(SceneObject& o, F&& f) {
  f(o);
  for (std::size_t i = 0; i < o.childCount(); ++i) forEachInSubtree(*o.child(i), f);
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(options), random_(options.seed) {
  undone_.reserve(kReservedUndone);
  world_.setRuntime(engineKey(), this);
  world_.setListener(engineKey(), this);
}

// The component lists are declared after `world_` and so destroyed before it; with the listener
// cleared, the world's teardown cannot call back into them.
Engine::~Engine() { world_.setListener(engineKey(), nullptr); }

int Engine::sceneCount() const { return scenes_ ? scenes_->sceneCount() : 0; }

int Engine::randomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  ++randomDraws_;
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(random_() % span));
}

float Engine::randomRange(float minInclusive, float maxInclusive) {
  ++randomDraws_;
  const double u = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

void Engine::log(std::string_view line) {
  if (logSink_) {
    logSink_(line);
  } else {
    // A string_view need not end in a null character, so its length bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

Camera* Engine::mainCamera() {
  // The window asks every frame: search the few cameras, not every component.
  rebuildLists();
  // With several matches, the first in scene order wins.
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
  return nullptr;
}

// Returns the slot itself, null at first, for the caller to read or set. Map nodes do not move, so
// the reference stays good when other types are added.
Component*& Engine::singleInstance(std::string_view type) {
  auto it = singleInstances_.find(type);
  if (it == singleInstances_.end()) it = singleInstances_.emplace(std::string(type), nullptr).first;
  return it->second;
}

bool Engine::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                     const RigidBody* ignore) {
  return physics_ && physics_->raycast(origin, direction, maxDistance, hit, ignore);
}

void Engine::invokeLater(Component& owner, std::function<void()> call, float delay) {
  delayed_.schedule(owner, std::move(call), time(), delay);
}

void Engine::invokeLaterUnscaled(Component& owner, std::function<void()> call, float delay) {
  unscaledCalls_.schedule(owner, std::move(call), unscaledTime(), delay);
}

// Passes no real time, so the clock moves only in headless runs.
void Engine::runFrames(int count) {
  for (int i = 0; i < count; ++i) runFrame();
}

void Engine::runFor(float seconds) {
  const double end = time_ + seconds;
  while (time_ < end - 1e-6 && !pastLastScene_) runFixedFrame();
}

void Engine::runFrame(float realDt) {
  if (runPausedFrame(realDt)) return;
  const bool first = frame_ == 0;
  ++frame_;
  if (options_.headless) {
    deltaTime_ = 1.0f / static_cast<float>(options_.headlessFps);
    time_ = static_cast<double>(frame_ - 1) / options_.headlessFps;
    unscaledTime_ = static_cast<double>(frame_ - 1 + pausedFrames_) / options_.headlessFps;
  } else {
    deltaTime_ = std::min(realDt, kMaxRealFrame);
    if (!first) {
      time_ += deltaTime_;
      unscaledTime_ += deltaTime_;
    }
  }

  if (pendingLoad_ >= 0) applySceneLoad();
  runCreation();
  samplePointer();
  runPhysics(deltaTime_);
  runFrameHooks();
  delayed_.runDue(time());
  unscaledCalls_.runDue(unscaledTime());
  resumeRoutines();
  runAnimators(deltaTime_);
  runLateHooks();
  queue_.drain([this] { catchUpUndone(); });
  destroyDoomed();
  for (auto& task : endOfFrame_) task();
}

// What a late hook left undone was worked out from the poses of its frame: it is done before a
// main-thread call, a destruction or a scene load could change or free what it reads.
void Engine::catchUpUndone() {
  for (std::size_t i = 0; i < undone_.size(); ++i) undone_[i]->catchUp();
  undone_.clear();
}

// A phone pauses a game under a full-screen ad: nothing of the scene runs (no load, hook, step,
// routine, delayed call or animator) and game time stands still, so an ad of any length changes
// nothing the game does. The SDK's own clock runs on and its callbacks arrive through the queue.
bool Engine::runPausedFrame(float realDt) {
  covered_ = frame_ > 0 && cover_ && cover_();
  if (!covered_) return false;
  if (options_.headless) {
    ++pausedFrames_;
    unscaledTime_ = static_cast<double>(frame_ - 1 + pausedFrames_) / options_.headlessFps;
  } else {
    unscaledTime_ += std::min(realDt, kMaxRealFrame);
  }
  samplePointer();
  unscaledCalls_.runDue(unscaledTime());
  queue_.drain([this] { catchUpUndone(); });
  destroyDoomed();
  for (auto& task : endOfFrame_) task();
  return true;
}

void Engine::samplePointer() {
  if (!pointerSource_) return;
  const Pointer raw = pointerSource_->sample();
  if (raw.held && covered_) pointerHidden_ = true;
  const bool was = pointer_.held;
  pointer_.held = raw.held && !pointerHidden_;
  pointer_.pressed = pointer_.held && !was;
  pointer_.released = !pointer_.held && was;
  pointer_.position = raw.position;
  if (!raw.held) pointerHidden_ = false;
  if (pointer_.pressed && !pointerSource_->tapTaken()) tapUi(world_, pointer_.position);
}

void Engine::applySceneLoad() {
  const int index = pendingLoad_;
  pendingLoad_ = -1;
  // Only indices from 0 are ever pending; one past the build list is the end of play.
  if (scenes_ && index >= scenes_->sceneCount()) {
    pastLastScene_ = true;
    return;
  }
  std::string error;
  if (!scenes_) error = "no scenes to load";
  // Build into a side world first, so a broken scene leaves the current one running.
  World fresh(this);
  if (error.empty() && !scenes_->build(index, fresh, error) && error.empty()) error = "scene build failed";
  if (!error.empty()) {
    loadError_ = error;
    log("scene load failed: " + error);
    return;
  }
  loadError_.clear();

  catchUpUndone();
  auto old = world_.takeUnkeptRoots(engineKey());
  for (auto& root : old) forEachInSubtree(*root, [&](SceneObject& o) { forgetObject(o); });
  old.clear();

  std::vector<SceneObject*> added;
  while (!fresh.roots().empty()) {
    auto root = fresh.releaseRoot(engineKey(), *fresh.roots().front());
    added.push_back(&world_.addRoot(std::move(root)));
  }
  activeScene_ = index;
  listsDirty_ = true;
  if (physics_) physics_->sceneLoaded(world_);
  for (SceneObject* root : added)
    if (root->activeInHierarchy()) runLoaded(*root);
}

// Collects the components first, then runs them, so a hook that changes the scene does not disturb
// the walk. `loadPending_` serves as a stack: with five entries from an outer call, a nested one
// works from index 5 and cuts the list back to five when done.
void Engine::runLoaded(SceneObject& subtree) {
  const std::size_t first = loadPending_.size();
  forEachInSubtree(subtree, [&](SceneObject& o) {
    for (const auto& c : o.components())
      if (!c->lifecycle(engineKey()).loaded) loadPending_.push_back(c.get());
  });
  const std::size_t end = loadPending_.size();
  for (std::size_t k = first; k < end; ++k) {
    Component* c = loadPending_[k];
    // Checked again because an earlier hook may have deactivated the object, or a nested
    // activation may have run this component already.
    if (c->lifecycle(engineKey()).loaded || !c->object().activeInHierarchy()) continue;
    // Set before the call, so an activation from inside loaded() cannot run it a second time.
    c->lifecycle(engineKey()).loaded = true;
    creationDue_ = true;
    c->loaded();
  }
  loadPending_.resize(first);
}

void Engine::activationChanged(SceneObject& object, bool active) {
  if (active) {
    creationDue_ = true;
    runLoaded(object);
    return;
  }
  // Owners stopped here stay in `routineOwners_` until resumeRoutines() next prunes it.
  forEachInSubtree(object, [](SceneObject& o) {
    for (const auto& c : o.components()) c->stopRoutines();
  });
}

void Engine::structureChanged() {
  listsDirty_ = true;
  if (physics_) physics_->structureChanged(world_);
}

void Engine::rebuildLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  creationDue_ = true;
  components_.clear();
  uncreated_.clear();
  routineOwners_.clear();  // may name destroyed components: flags are set afresh below
  animators_.clear();
  cameras_.clear();
  world_.forEachObject([&](SceneObject& o) {
    for (const auto& c : o.components()) {
      auto& life = c->lifecycle(engineKey());
      life.order = static_cast<std::uint32_t>(components_.size());
      components_.push_back(c.get());
      if (!life.created) uncreated_.push_back(c.get());
      life.routinesListed = c->hasRoutines();
      if (life.routinesListed) routineOwners_.push_back(c.get());
      if (auto* animator = componentAs<Animator>(c.get())) animators_.push_back(animator);
      if (auto* camera = componentAs<Camera>(c.get())) cameras_.push_back(camera);
    }
  });
  listHooks();
}

// Only created components take part: most of a level waits uncreated on inactive objects (the
// other lanes' pieces, the end screens), and creation happens only before the hooks run.
void Engine::listHooks() {
  physicsHooks_.clear();
  frameHooks_.clear();
  lateHooks_.clear();
  unusedHookSeen_ = false;
  for (Component* c : components_) {
    if (!c->lifecycle(engineKey()).created) continue;
    const std::uint8_t unused = c->unusedHooks(engineKey());
    if (!(unused & Component::kPhysicsStepHook)) physicsHooks_.push_back(c);
    if (!(unused & Component::kFrameHook)) frameHooks_.push_back(c);
    if (!(unused & Component::kLateFrameHook)) lateHooks_.push_back(c);
  }
}

void Engine::prepareHookLists() {
  rebuildLists();
  if (unusedHookSeen_) dropUnusedHooks();
}

void Engine::dropUnusedHooks() {
  unusedHookSeen_ = false;
  const EngineKey key = engineKey();
  auto drop = [&](std::vector<Component*>& list, std::uint8_t bit) {
    std::erase_if(list, [&](Component* c) { return (c->unusedHooks(key) & bit) != 0; });
  };
  drop(physicsHooks_, Component::kPhysicsStepHook);
  drop(frameHooks_, Component::kFrameHook);
  drop(lateHooks_, Component::kLateFrameHook);
}

void Engine::routinesStarted(Component& component) {
  auto& life = component.lifecycle(engineKey());
  // A component the lists have not seen yet is picked up by the next rebuild.
  if (life.routinesListed || listsDirty_) return;
  // `order` dates from the last rebuild, so confirm that the slot really names this component.
  if (life.order >= components_.size() || components_[life.order] != &component) return;
  life.routinesListed = true;
  const auto at = std::lower_bound(
      routineOwners_.begin(), routineOwners_.end(), life.order,
      [&](Component* c, std::uint32_t order) { return c->lifecycle(engineKey()).order < order; });
  const auto index = static_cast<std::size_t>(at - routineOwners_.begin());
  // Inserting at 1 while owner 3 is being resumed moves that owner to 4, and `resumeAt_` follows.
  // An owner inserted after the current one is still reached in this pass.
  routineOwners_.insert(at, &component);
  // Keep the resume loop on the owner it was at.
  if (resumingRoutines_ && index <= resumeAt_) ++resumeAt_;
}

void Engine::resumeRoutines() {
  rebuildLists();
  resumingRoutines_ = true;
  for (resumeAt_ = 0; resumeAt_ < routineOwners_.size(); ++resumeAt_) {
    Component* c = routineOwners_[resumeAt_];
    if (c->hasRoutines() && c->object().activeInHierarchy()) c->resumeRoutines(engineKey(), frame_, time());
  }
  resumingRoutines_ = false;
  if (listsDirty_) return;  // the rebuild will list the owners afresh
  // Pruned after the loop, so its index holds during it. Clearing the flag lets routinesStarted()
  // list the component again.
  std::erase_if(routineOwners_, [&](Component* c) {
    if (c->hasRoutines()) return false;
    c->lifecycle(engineKey()).routinesListed = false;
    return true;
  });
}

// Repeats while `creationDue_` is set, since a creation() may enable or activate further
// components; these are then created in the same frame.
void Engine::runCreation() {
  rebuildLists();
  bool createdAny = false;
  while (creationDue_ && !uncreated_.empty()) {
    creationDue_ = false;
    bool rebuilt = false;
    for (std::size_t i = 0; i < uncreated_.size(); ++i) {
      Component* c = uncreated_[i];
      auto& life = c->lifecycle(engineKey());
      if (!life.loaded || life.created || !c->isActiveAndEnabled()) continue;
      // Set before the call, so that a rebuild and second walk do not create it twice.
      life.created = true;
      createdAny = true;
      c->creation();
      // A creation that changed the scene's structure leaves the list stale: rebuild it and walk
      // it again from the start, so nothing still waiting is passed over this frame.
      if (listsDirty_) {
        rebuildLists();
        rebuilt = true;
        break;
      }
    }
    // After a rebuild the list already leaves out created components, and the flag that rebuild
    // set brings the loop round again.
    if (!rebuilt) std::erase_if(uncreated_, [&](Component* c) { return c->lifecycle(engineKey()).created; });
  }
  // A rebuild during the walk listed hooks only for components created by then; this takes in the
  // later ones before the frame's hooks run.
  if (createdAny && !listsDirty_) listHooks();
}

void Engine::runPhysics(float dt) {
  // Headless runs never show the figure: no clock read there.
  const bool timed = !options_.headless;
  const auto begin = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  // Time short of a whole step carries over. With 1/60 s frames and 0.02 s steps, the first frame
  // runs none and the next five run one each.
  physicsAccumulator_ += dt;
  const double step = options_.fixedStep;
  stepsLastFrame_ = 0;
  // The slack lets a step run when rounding leaves the sum just short of it.
  while (physicsAccumulator_ >= step - 1e-9) {
    physicsAccumulator_ -= step;
    // The backlog is dropped, not carried over; otherwise slow frames would pile up ever more
    // steps.
    if (stepsLastFrame_ == kMaxStepsPerFrame) {
      physicsAccumulator_ = 0;
      break;
    }
    ++stepsLastFrame_;
    // Refreshed for every step, as the step before may have changed the scene.
    prepareHookLists();
    unusedHookSeen_ |= runHookList<&Component::physicsStep, Component::kPhysicsStepHook>(physicsHooks_);
    if (physics_) physics_->step(world_, options_.fixedStep);
  }
  if (timed)
    physicsMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void Engine::runFrameHooks() {
  prepareHookLists();
  unusedHookSeen_ |= runHookList<&Component::frame, Component::kFrameHook>(frameHooks_);
}

void Engine::runLateHooks() {
  prepareHookLists();
  unusedHookSeen_ |= runHookList<&Component::lateFrame, Component::kLateFrameHook>(lateHooks_);
}

void Engine::runAnimators(float dt) {
  rebuildLists();
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (animators_[i]->isActiveAndEnabled()) animators_[i]->advance(dt);
}

// Must run before the object is freed: pending calls hold a raw pointer to their owner and would
// otherwise still run after it is gone.
void Engine::forgetObject(SceneObject& object) {
  if (physics_) physics_->objectDestroyed(object);
  for (const auto& c : object.components()) delayed_.cancel(*c);
}

void Engine::destroyDoomed() {
  if (!destroyPending_) return;
  destroyPending_ = false;
  catchUpUndone();
  std::vector<SceneObject*>& doomed = doomed_;
  doomed.clear();
  // Only the top-most requested objects; their subtrees go with them.
  std::vector<SceneObject*>& stack = destroyStack_;
  stack.clear();
  for (const auto& r : world_.roots()) stack.push_back(r.get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyRequested()) {
      doomed.push_back(o);
      continue;
    }
    for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
  }
  if (doomed.empty()) return;
  for (SceneObject* o : doomed) {
    forEachInSubtree(*o, [&](SceneObject& d) { forgetObject(d); });
    std::unique_ptr<SceneObject> owned =
        o->parent() ? o->parent()->releaseChild(engineKey(), *o) : world_.releaseRoot(engineKey(), *o);
    owned.reset();
  }
  listsDirty_ = true;
  if (physics_) physics_->structureChanged(world_);
}

}  // namespace axle
