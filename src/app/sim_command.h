// `axle sim`: a headless, deterministic run (fixed 1/60 s frames). Without a script it runs
// `seconds` of engine time; with one it runs the script, then goes on to `seconds` when
// that was given and is not yet reached. At the end it writes the state dump (--state) and,
// in builds with the window, a screenshot (--screenshot).
//
// Exit status: 0 done; 1 a script, dump or I/O error (one line "FILE:LINE: message" for
// scripts); 2 broken level scenes (one line per problem), with nothing written to the store;
// kUsageStatus for options that do not go together (app/usage_error.h).
#pragma once

#include <filesystem>
#include <string>

#include "app/game_session.h"

namespace axle {

class Engine;

struct SimOptions {
  SessionOptions session;
  // --seed and --ads were given (a recorded play brings its own; they must agree with it).
  bool seedGiven = false;
  bool adsGiven = false;
  float seconds = 10;
  bool secondsGiven = false;
  std::filesystem::path script;
  std::filesystem::path state;
  std::filesystem::path screenshot;
  // The computer player drives the pointer (no script then), at this skill.
  bool autopilot = false;
  std::string skill = "expert";
  // The process ends with this run (the `axle` command): the session, its scene, Bullet's world
  // and the parsed level files are left to the system at the end instead of being taken down
  // object by object (kept reachable, so a leak checker does not count them).
  bool endsProcess = false;
};

// A script that is a recorded play with the lines of what it started from (RecordedStart) is
// replayed from there: its seed, ads mode and level, on a copy of its stored progress in memory,
// writing nothing to the data directory; on other level files it is refused in one line.
int runSim(const SimOptions& options);

// When the game went past the last scene of the build list, says so in one line on standard
// output ("axle sim: ..."): the run ended there, before the time asked for.
void sayWhenPastLastScene(const char* command, const Engine& engine);

// Writes `json` to `file` as one JSON text; false with a one-line error.
bool writeJsonFile(const std::filesystem::path& file, const nlohmann::ordered_json& json, std::string& error);

}  // namespace axle
