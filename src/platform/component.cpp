#include "platform/component.h"

#include <algorithm>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time_gates.h"
#include "platform/world.h"

namespace axle {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
  const bool woke = enabled && !enabled_;
  enabled_ = enabled;
  if (woke && object_ && object_->world()) object_->world()->notifyEnabled(EngineKey{}, *this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

Transform& Component::transform() const { return object_->transform(); }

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
