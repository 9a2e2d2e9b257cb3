// The player car's rules in numbers: how far a drag spreads the wheels and lifts the body, and
// what tires, nitro, speed zones, boost pads and ramps do to its speed. The car, the computer
// player and `axle rules` (which the level generator reads) take them from here and only here.
#pragma once

namespace axle::carrules {

inline constexpr float kMinSpread = 0.7f, kMaxSpread = 3.5f;  // a wheel's distance from the middle
inline constexpr float kMinLift = 0.0f, kMaxLift = 3.0f;      // the body's height goal
inline constexpr float kTireGain = 0.75f;                     // speed a taken tire adds
inline constexpr float kNitroGain = 1.0f;                     // and a nitro can
inline constexpr float kZoneSpeed = 37.0f;                    // on a speed zone ...
inline constexpr float kZoneSeconds = 3.0f;                   // ... until this long after it
inline constexpr float kPadSpeed = 63.0f;                     // on a boost pad ...
inline constexpr float kPadSeconds = 2.0f;                    // ... for this long ...
inline constexpr float kAfterPadSpeed = 45.0f;                // ... and this for good after
inline constexpr float kRampFlightSeconds = 4.0f;             // along the nose after a ramp

}  // namespace axle::carrules
