// What the three ad placements share: the analytics names their reports use, the back-off of
// their reloads, and a guard for the handlers they give the ad SDK.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/analytics.h"
#include "platform/event_params.h"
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

// The placements' single-instance guard, run when a placement is loaded: while another live
// instance exists this copy destroys its own object; otherwise it becomes `instance` and is
// kept across loads. Returns whether `self` is the live instance.
template <class T>
bool claimInstance(T*& instance, T& self) {
  if (instance && instance != &self) {
    self.object().destroy();
    return false;
  }
  instance = &self;
  keepPlacementAcrossLoads(self.object());
  return true;
}

// A destroyed instance is not live: it clears `instance` when it was the one.
template <class T>
bool releaseInstance(T*& instance, const T& self) {
  if (instance != &self) return false;
  instance = nullptr;
  return true;
}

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
