#include "platform/component.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "platform/world.h"

namespace axle {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  enabledChanged();
  if (enabled && object_ && object_->world()) object_->world()->notifyEnabled(EngineKey{}, *this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::attach(EngineKey, SceneObject& object) {
  object_ = &object;
  transform_ = &object.transform();
}

Runtime& Component::rt() const { return object_->world()->runtime(); }

void Component::runRoutine(Routine& r) {
  const bool outer = resuming_;
  resuming_ = true;
  r.handle().resume();
  resuming_ = outer;
}

void Component::startRoutine(Routine routine) {
  if (!routine.handle()) return;
  routine.handle().promise().owner = this;
  routines_.push_back(std::move(routine));
  if (object_ && object_->world()) object_->world()->notifyRoutines(EngineKey{}, *this);
  // The vector may grow while the routine runs; run it through a stable copy of the handle.
  Routine::Handle h = routines_.back().handle();
  const bool outer = resuming_;
  resuming_ = true;
  h.resume();
  resuming_ = outer;
  if (!resuming_) purgeRoutines();
}

void Component::stopRoutines() {
  for (auto& r : routines_) r.cancel();
  if (!resuming_) purgeRoutines();
}

void Component::resumeRoutines(EngineKey, std::int64_t frame, float now) {
  if (routines_.empty()) return;
  resuming_ = true;
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Routine& r = routines_[i];
    if (r.cancelled() || r.done()) continue;
    auto& p = r.handle().promise();
    const bool due = p.waitFrame ? p.suspendedFrame < frame : waitIsOver(now, p.waitSince, p.waitSeconds);
    if (due) {
      Routine::Handle h = r.handle();
      h.resume();
    }
  }
  resuming_ = false;
  purgeRoutines();
}

void Component::purgeRoutines() {
  std::erase_if(routines_, [](const Routine& r) { return r.cancelled() || r.done(); });
}

void Component::scheduleCall(std::function<void()> call, float delay) {
  rt().invokeLater(*this, std::move(call), delay);
}

void Component::cancelInvokes() { rt().cancelInvokes(*this); }

namespace {
// Freed routine frames, kept per thread and per frame size; each free frame holds the next.
// Plain storage (no destructor) so a frame freed during the thread's own teardown still finds it.
struct FreeFrames {
  std::size_t size;
  void* head;
};
constexpr std::size_t kFrameSizes = 16;  // distinct routine bodies alive on one thread
thread_local std::array<FreeFrames, kFrameSizes> tFreeFrames{};
thread_local bool tFreeFramesClosed = false;

void releaseFreeFrames() {
  for (FreeFrames& list : tFreeFrames) {
    while (list.head) {
      void* next = *static_cast<void**>(list.head);
      ::operator delete(list.head);
      list.head = next;
    }
  }
}

// Returns the kept frames when the thread ends; later frees go straight back.
struct FreeFramesCloser {
  ~FreeFramesCloser() {
    releaseFreeFrames();
    tFreeFramesClosed = true;
  }
};
thread_local FreeFramesCloser tFreeFramesCloser;

FreeFrames* freeFramesFor(std::size_t size, bool claim) {
  for (FreeFrames& list : tFreeFrames) {
    if (list.size == size) return &list;
    if (list.size == 0 && claim) {
      list.size = size;
      return &list;
    }
  }
  return nullptr;
}
}  // namespace

// Under AddressSanitizer every frame goes back to the allocator, so a routine frame used after it
// ended is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif
#else
constexpr bool kRecycleFrames = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kRecycleFrames) return ::operator new(std::max(size, sizeof(void*)));
  if (FreeFrames* list = freeFramesFor(size, false); list && list->head) {
    void* frame = list->head;
    list->head = *static_cast<void**>(frame);
    return frame;
  }
  return ::operator new(std::max(size, sizeof(void*)));
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!kRecycleFrames) {
    ::operator delete(frame);
    return;
  }
  FreeFrames* list = tFreeFramesClosed ? nullptr : freeFramesFor(size, true);
  if (!list) {
    ::operator delete(frame);
    return;
  }
  (void)&tFreeFramesCloser;  // constructed on this thread, so the kept frames are freed at its end
  *static_cast<void**>(frame) = list->head;
  list->head = frame;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitFrame = true;
  p.suspendedFrame = p.owner->rt().frameCount();
}

void SecondsAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitFrame = false;
  p.waitSince = p.owner->rt().time();
  p.waitSeconds = seconds;
}

}  // namespace axle
