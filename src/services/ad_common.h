// What the three ad placements share: the analytics names their reports use, the back-off of
// their reloads, and a guard for the handlers they give the ad SDK.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/analytics.h"
#include "platform/event_params.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace axle {

namespace ad_event {
inline constexpr std::string_view kAvailable = "video_ads_available";
inline constexpr std::string_view kStarted = "video_ads_started";
inline constexpr std::string_view kWatch = "video_ads_watch";
}  // namespace ad_event

namespace ad_param {
inline constexpr std::string_view kAdType = "ad_type";
inline constexpr std::string_view kPlacement = "placement";
inline constexpr std::string_view kResult = "result";
inline constexpr std::string_view kConnection = "connection";
}  // namespace ad_param

// A placement's event map as it starts: "ad_type", "placement", "result", "connection".
inline EventParams adParams(const char* adType, const char* placement, const char* result) {
  EventParams p;
  p.set(ad_param::kAdType, adType);
  p.set(ad_param::kPlacement, placement);
  p.set(ad_param::kResult, result);
  p.set(ad_param::kConnection, "true");
  return p;
}

// Writes "result" and "connection" into the placement's map and reports it whole.
inline void reportAd(Analytics& analytics, std::string_view event, EventParams& map, const char* result,
                     const char* connection) {
  map.set(ad_param::kResult, result);
  map.set(ad_param::kConnection, connection);
  analytics.report(event, map);
}

// Seconds before the next load after `failures` failed loads in a row: 2, 4, ... 64, 64, ...
inline float adRetryDelay(int failures) { return static_cast<float>(1 << std::clamp(failures, 0, 6)); }

// Keeps a placement's object across scene loads. Only roots survive a load; a placement placed
// under some level object is moved out to a root of its own first, so that it survives alone
// and does not carry that level's objects into the next scene.
inline void keepPlacementAcrossLoads(SceneObject& object) {
  if (object.parent()) object.setParent(nullptr);
  object.keepAcrossLoads();
}

// The live placement of type T in this running game, or nullptr.
template <class T>
T* liveInstance(Runtime& rt) {
  return static_cast<T*>(rt.singleInstance(T::kType));
}

// The placements' single-instance guard, one per running game (Runtime::singleInstance).
// claim() runs when a placement is loaded: while another live instance of its type exists in
// the game, this copy destroys its own object; otherwise it becomes the live one and is kept
// across loads. The live instance gives its slot up when it is destroyed.
class InstanceClaim {
 public:
  InstanceClaim() = default;
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;
  ~InstanceClaim() { release(); }

  // Returns whether `self` is the live instance.
  template <class T>
  bool claim(T& self) {
    Component*& slot = self.rt().singleInstance(T::kType);
    if (slot && slot != &self) {
      self.object().destroy();
      return false;
    }
    slot = &self;
    slot_ = &slot;
    owner_ = &self;
    keepPlacementAcrossLoads(self.object());
    return true;
  }
  bool live() const { return slot_ != nullptr; }
  // Returns whether this was the live instance.
  bool release() {
    if (!slot_) return false;
    if (*slot_ == owner_) *slot_ = nullptr;
    slot_ = nullptr;
    return true;
  }

 private:
  Component** slot_ = nullptr;
  const Component* owner_ = nullptr;
};

// The ad SDK keeps the handlers it was given for as long as it lives, which may be longer than
// the placement (a test's engine, a copy that destroyed itself). Handlers bound through a
// Lifeline do nothing once their placement is gone.
class Lifeline {
 public:
  template <class T, class... Args>
  std::function<void(Args...)> bind(T* self, void (T::*handler)(Args...)) const {
    return [alive = std::weak_ptr<const char>(token_), self, handler](Args... args) {
      if (!alive.expired()) (self->*handler)(args...);
    };
  }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace axle
