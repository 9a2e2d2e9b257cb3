// The game's timers and gates on engine time. Engine time is a float count of seconds, so a
// difference of two readings is off by rounding; these decide as if time were exact.
#pragma once

namespace axle {

// "More than `seconds` have passed since `since`."
bool moreThanSince(float now, float since, float seconds);
// A wait of `seconds` begun at `since` is over: at or after its end.
bool waitIsOver(float now, float since, float seconds);

}  // namespace axle
