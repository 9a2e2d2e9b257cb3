// Timed routines: C++20 coroutines owned by a component.
//
//   Routine blink() { while (true) { flip(); co_await seconds(0.5f); } }
//   ... startRoutine(blink());
//
// A started routine runs at once up to its first co_await. `co_await nextFrame()` resumes in
// the next frame; `co_await seconds(s)` on the first frame whose engine time is at or after
// the wait's end. Resumption happens after the frame hooks. Routines stop (their frames are
// destroyed) when the owning object is deactivated or destroyed, or on stopRoutines().
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace axle {

class Component;

class Routine {
 public:
  struct promise_type {
    Component* owner = nullptr;
    bool waitFrame = false;
    std::int64_t suspendedFrame = 0;
    float waitSince = 0;  // engine time the `seconds` wait began
    float waitSeconds = 0;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    // Frames come from a per-thread list of freed frames of the same size, so a routine
    // started again and again (one per hit, say) allocates only the first time.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})), cancelled_(o.cancelled_) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
      cancelled_ = o.cancelled_;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  bool cancelled() const { return cancelled_; }
  void cancel() { cancelled_ = true; }
  Handle handle() const { return handle_; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
  bool cancelled_ = false;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline NextFrameAwaiter nextFrame() { return {}; }
inline SecondsAwaiter seconds(float s) { return {s}; }

}  // namespace axle
