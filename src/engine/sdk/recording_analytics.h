// Analytics kept in memory: every report with its engine time and a copy of its parameters as
// they were when sent (the game keeps changing its maps afterwards). Used by tests and by
// session scripts waiting for an event; it may pass every report on to another sink.
#pragma once

#include <string>
#include <vector>

#include "platform/analytics.h"

namespace axle {

class Runtime;

struct RecordedEvent {
  float time = 0;
  std::string event;
  EventParams params;
};

class RecordingAnalytics final : public Analytics {
 public:
  // Without a runtime every time is 0.
  explicit RecordingAnalytics(const Runtime* rt = nullptr, Analytics* forward = nullptr)
      : rt_(rt), forward_(forward) {}

  void report(std::string_view event, const EventParams& params) override;

  const std::vector<RecordedEvent>& events() const { return events_; }
  int count(std::string_view event) const;
  // The latest report of `event`, or nullptr.
  const RecordedEvent* last(std::string_view event) const;
  void clear() { events_.clear(); }

 private:
  const Runtime* rt_;
  Analytics* forward_;
  std::vector<RecordedEvent> events_;
};

}  // namespace axle
