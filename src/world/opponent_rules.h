// The opponent's rules in numbers: how it steers, what the track's pieces do to its speed and
// where its lane runs. The opponent, its tests and `axle rules` (which the level generator
// reads) take them from here and only here.
#pragma once

#include "car/car_rules.h"

namespace axle::opponentrules {

// It steers as the player's car does, within the same spread and lift.
inline constexpr float kMinSpread = carrules::kMinSpread, kMaxSpread = carrules::kMaxSpread;
inline constexpr float kMinLift = carrules::kMinLift, kMaxLift = carrules::kMaxLift;
inline constexpr float kPickSeconds = 0.5f;  // how often it picks a new spread and lift ...
inline constexpr int kPickChoices = 4;       // ... out of 0, 1, 2 and 3
inline constexpr float kTireGain = 0.3f;     // speed a taken tire adds
inline constexpr float kBlockGain = 0.2f;    // and a block it does not shrug off
// A speed zone drives both cars alike; the opponent's boost then ends a while later, slower.
inline constexpr float kZoneSpeed = carrules::kZoneSpeed;
inline constexpr float kBoostSeconds = 3.0f;
inline constexpr float kAfterBoostSpeed = 28.0f;
// Its own lane beside the main track (x -5 to 5): the centre and the width. Its widest spread
// (3 either way, a wheel 0.3 wide) keeps its wheels clear of the player's widest (3.5 and half a
// wheel) and of the gate walls (4 m out), and close enough that the chase camera shows it
// alongside the car.
inline constexpr float kLaneX = 7.25f, kLaneWidth = 5.0f;

}  // namespace axle::opponentrules
