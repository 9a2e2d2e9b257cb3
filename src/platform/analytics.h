// The analytics SDK as the game sees it: report an event by name with its parameters.
#pragma once

#include <string_view>

#include "platform/event_params.h"

namespace axle {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void report(std::string_view event, const EventParams& params) = 0;
};

}  // namespace axle
