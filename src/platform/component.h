// Base of every component, built-in or game. Hooks, in the order the engine calls them:
//   loaded()       once, when the scene loads with the object active, or when the object first
//                  becomes active later; before any creation() of that scene.
//   creation()     once, before the component's first frame or physics step.
//   physicsStep()  every fixed physics step, before the physics world advances.
//   trigger*/collision*  after the physics step that produced them.
//   frame()        once per frame.
//   lateFrame()    once per frame, after frame hooks, routines, delayed calls and animators.
//   catchUp()      after a hook left work undone for pieces nobody can see or touch and said
//                  so (Runtime::leftUndone), before anything else could read those pieces.
// A disabled component, or one on an inactive object, gets no hooks (delayed calls still run).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/contact.h"
#include "platform/engine_key.h"
#include "platform/routine.h"

namespace axle {

class SceneObject;
class Transform;
class Runtime;
class FieldVisitor;

// Declares a component's type name, used by scene files, the registry and state dumps.
#define AXLE_COMPONENT(Type)                       \
 public:                                           \
  static constexpr std::string_view kType = #Type; \
  std::string_view typeName() const override { return kType; }

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual std::string_view typeName() const = 0;
  // Editor fields (typed, settable from scene files, shown in dumps) and the operations a
  // UI button may be bound to.
  virtual void describe(FieldVisitor&) {}

  virtual void loaded() {}
  virtual void creation() {}
  // The do-nothing hooks note that they ran, so the engine stops calling them.
  virtual void frame() { unusedHooks_ |= kFrameHook; }
  virtual void lateFrame() { unusedHooks_ |= kLateFrameHook; }
  virtual void physicsStep() { unusedHooks_ |= kPhysicsStepHook; }
  // Does what the hooks left undone, as they would have done it then.
  virtual void catchUp() {}
  virtual void triggerEnter(const Contact&) {}
  virtual void triggerStay(const Contact&) {}
  virtual void triggerExit(const Contact&) {}
  virtual void collisionEnter(const Contact&) {}
  virtual void collisionExit(const Contact&) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an active object.
  bool isActiveAndEnabled() const;

  SceneObject& object() const { return *object_; }
  Transform& transform() const { return *transform_; }
  Runtime& rt() const;

  // Timed routines owned by this component (see routine.h).
  void startRoutine(Routine routine);
  void stopRoutines();
  // Resumes routines whose wait is over; the engine calls this once per frame.
  void resumeRoutines(EngineKey, std::int64_t frame, float now);
  bool hasRoutines() const { return !routines_.empty(); }
  // Room for `count` routines at once without growing the list.
  void reserveRoutines(std::size_t count) { routines_.reserve(count); }

  // Runs `op` on this component after `delay` seconds of engine time. Several calls may be
  // pending at once; they run even while the object is inactive and are dropped when it is
  // destroyed.
  template <class T>
  void invokeLater(void (T::*op)(), float delay) {
    T* self = static_cast<T*>(this);
    // A member pointer and an object are too big for std::function's inline room; the
    // operation is kept once in a small per-type table so a call allocates nothing.
    if (const auto* kept = keptOperation(op)) {
      scheduleCall([self, kept] { (self->**kept)(); }, delay);
    } else {
      scheduleCall([self, op] { (self->*op)(); }, delay);
    }
  }
  void cancelInvokes();

  // Engine bookkeeping, behind the engine's key.
  struct Lifecycle {
    bool loaded = false;
    bool created = false;
    bool routinesListed = false;  // in the engine's list of routine owners
    std::uint32_t order = 0;      // place in scene order at the last list rebuild
  };
  Lifecycle& lifecycle(EngineKey) { return lifecycle_; }
  // Hooks found not overridden (the base version ran): bits of kFrameHook and the like.
  static constexpr std::uint8_t kFrameHook = 1, kLateFrameHook = 2, kPhysicsStepHook = 4;
  std::uint8_t unusedHooks(EngineKey) const { return unusedHooks_; }
  void attach(EngineKey, SceneObject& object);

 protected:
  // Called after setEnabled() changed the flag (colliders tell physics through it).
  virtual void enabledChanged() {}

 private:
  void scheduleCall(std::function<void()> call, float delay);
  template <class T>
  static const auto* keptOperation(void (T::*op)()) {
    constexpr std::size_t kKept = 16;  // distinct delayed operations of one component type
    thread_local std::array<void (T::*)(), kKept> kept{};
    thread_local std::size_t count = 0;
    for (std::size_t k = 0; k < count; ++k)
      if (kept[k] == op) return &kept[k];
    if (count == kKept) return static_cast<decltype(&kept[0])>(nullptr);
    kept[count] = op;
    return &kept[count++];
  }
  void purgeRoutines();
  void runRoutine(Routine& r);

  SceneObject* object_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, kept: hooks ask for it every frame
  bool enabled_ = true;
  bool resuming_ = false;
  std::uint8_t unusedHooks_ = 0;
  Lifecycle lifecycle_;
  std::vector<Routine> routines_;
};

// dynamic_cast<T*>(component), remembered per dynamic type: whether a component type is a T
// (and where its T part sits) never changes, and the scene walks (layout rules, lookups by
// type) ask it of the same few types again and again. Each thread keeps its own small table.
template <class T>
T* componentAs(Component* c) {
  if (!c) return nullptr;
  struct Entry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the component to its T part
    bool is = false;
  };
  // Room for every component type the game has (about ninety), so they seldom evict each other.
  static thread_local std::array<Entry, 128> seen{};
  const std::type_info& type = typeid(*c);
  Entry& e = seen[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % seen.size()];
  if (e.type != &type) {
    T* t = dynamic_cast<T*>(c);
    e = {&type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0, t != nullptr};
    return t;
  }
  return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
}
template <class T>
const T* componentAs(const Component* c) {
  return componentAs<const T>(const_cast<Component*>(c));
}

}  // namespace axle
