// `axle sim`: a headless, deterministic run (fixed 1/60 s frames). Without a script it runs
// `seconds` of engine time; with one it runs the script, then goes on to `seconds` when
// that was given and is not yet reached. At the end it writes the state dump (--state) and,
// in builds with the window, a screenshot (--screenshot).
//
// Exit status: 0 done; 1 a script, dump or I/O error (one line "FILE:LINE: message" for
// scripts); 2 broken level scenes (one line per problem), with nothing written to the store.
#pragma once

#include <filesystem>
#include <string>

#include "app/game_session.h"

namespace axle {

struct SimOptions {
  SessionOptions session;
  float seconds = 10;
  bool secondsGiven = false;
  std::filesystem::path script;
  std::filesystem::path state;
  std::filesystem::path screenshot;
  // The computer player drives the pointer (no script then), at this skill.
  bool autopilot = false;
  std::string skill = "expert";
};

int runSim(const SimOptions& options);

// Writes `json` to `file` as one JSON text; false with a one-line error.
bool writeJsonFile(const std::filesystem::path& file, const nlohmann::ordered_json& json, std::string& error);

}  // namespace axle
