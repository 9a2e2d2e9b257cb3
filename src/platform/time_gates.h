// The game's timers and gates on engine time. Engine time is a float count of seconds, so a
// difference of two readings is off by rounding; these decide as if time were exact: at 60
// frames a second, a 20 s gate set at frame 1301 opens at frame 2502 (more than 20 s), never
// 2501 (exactly 20 s), and a 0.1 s wait begun at any frame is over exactly 6 frames later.
#pragma once

namespace axle {

// "More than `seconds` have passed since `since`."
bool moreThanSince(float now, float since, float seconds);
// A wait of `seconds` begun at `since` is over: at or after its end.
bool waitIsOver(float now, float since, float seconds);

}  // namespace axle
