/*
 * Appends each report to a list that is searched by exact event name.
 */
#include "engine/sdk/recording_analytics.h"

#include <algorithm>

#include "platform/runtime.h"

namespace axle {

void RecordingAnalytics::report(std::string_view event, const EventParams& params) {
  events_.push_back({rt_ ? rt_->time() : 0.0f, std::string(event), params});
  if (forward_) forward_->report(event, params);
}

int RecordingAnalytics::count(std::string_view event) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [&](const RecordedEvent& e) { return e.event == event; }));
}

// Scans from the newest end, so the first match is the latest. The pointer refers into events_, so
// a later report() or clear() can invalidate it.
const RecordedEvent* RecordingAnalytics::last(std::string_view event) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->event == event) return &*it;
  return nullptr;
}

}  // namespace axle
