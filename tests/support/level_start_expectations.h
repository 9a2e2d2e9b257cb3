// What the start button hides and the "level_start" parameters it reports, as both the level
// controller's tests on code-built scenes and the scenarios on the real levels expect them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/event_params.h"

namespace axle::test {

inline const std::vector<std::string> kHiddenByStartgame{"HUD/start",  "HUD/store1",     "HUD/setting",
                                                         "HUD/shop",   "HUD/extrawheel", "HUD/rocket",
                                                         "HUD/barrel", "HUD/mine"};

// The "level_start" entries, in order and with their types, for a level shown as `levelNumber`
// on attempt `levelCount`.
inline std::vector<EventParams::Entry> levelStartEntries(std::int32_t levelNumber, std::int32_t levelCount) {
  return {{"level_number", levelNumber},         {"level_name", std::string("pyramids")},
          {"level_count", levelCount},           {"level_diff", std::string("easy")},
          {"level_loop", std::int32_t{1}},       {"level_random", std::int32_t{0}},
          {"level_type", std::string("normal")}, {"game_mode", std::string("normal")}};
}

}  // namespace axle::test
