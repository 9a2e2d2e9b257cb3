// `axle levels report`: the computer player plays every level with several seeds, and the
// results show how hard each level is. Per level it prints the wins, the mean finish time of the
// won runs, the mean margin over the opponent (metres ahead of it when the race was decided;
// negative behind), the body segments at the finish and the end-bonus gems; it writes the same
// to report.csv (with the pacing, the longest airtime and the seconds the rival raced beside the
// car in view) and a plot of win rate and margin by level to report.png.
//
// Every run is a session of its own (its own engine, physics and store, kept in memory), so
// runs play on all cores at once and the same seeds always give the same report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/autopilot.h"

namespace axle {

class Camera;
class SceneLibrary;
class SceneObject;

struct ReportOptions {
  std::filesystem::path levelsDir;
  int seeds = 4;
  std::string skill = "expert";     // one skill or a comma-separated list
  std::filesystem::path out = ".";  // made when missing
  int jobs = 0;                     // 0: one per core it may run on
};

// How a track feeds the player pieces to read: from the first piece on the main track to the
// finish line, the longest gap between two pieces (or the last one and the finish) in seconds at
// the car's start speed, and the pieces per 100 m of the race.
struct TrackPacing {
  float longestEmpty = 0;
  float piecesPer100m = 0;
};

// One level played once.
struct LevelRun {
  int level = 0;  // build index
  std::uint64_t seed = 0;
  bool finished = false;  // the race was decided
  bool won = false;       // the race was won (see `stuck` for what came after)
  float finishTime = 0;   // seconds from the start tap to the decision
  float margin = 0;       // metres ahead of the opponent at the decision
  int segments = 0;       // body segments in use at the decision
  int gems = 0;           // end-bonus gems behind the finish
  // The run came to its end screen within kEndWithin of the decision: the payout or the
  // reward popup after a win (or the game moved on past it), the lose screen after a loss.
  bool ended = false;
  bool stuck = false;        // the race, or what follows it, reached no result in time
  float longestAirtime = 0;  // seconds, the longest the car went without ground under it
  float rivalBeside = 0;     // seconds of the race the rival raced in the picture beside the car
  TrackPacing pacing;
  std::string error;  // the run could not be played
};

// Longest the end-bonus stretch and the end screens may take after the race is decided.
inline constexpr float kEndWithin = 40;

struct LevelSummary {
  std::string skill;
  int level = 0;
  int runs = 0;
  int wins = 0;
  int stuck = 0;
  float meanFinishTime = 0;  // of the won runs; 0 when none
  float meanMargin = 0;
  float meanSegments = 0;
  float meanGems = 0;
  float longestAirtime = 0;  // the longest of all runs
  float meanRivalBeside = 0;
  TrackPacing pacing;
};

// Plays build index `level` once from fresh progress.
// `levels`, when given, are the scenes of `levelsDir` already opened on this thread.
LevelRun playLevel(const std::filesystem::path& levelsDir, int level, std::uint64_t seed,
                   const AutopilotSkill& skill, SceneLibrary* levels = nullptr);
struct PlannedRun {
  int level = 0;
  std::uint64_t seed = 1;
  AutopilotSkill skill;
};
// Plays every planned run on `jobs` threads at once (0: one per core it may run on), each a session of its
// own (each thread parses the levels once for all its runs); `onDone` hears of each finished run, one at a
// time. The runs come back in plan order.
std::vector<LevelRun> playRuns(const std::filesystem::path& levelsDir, const std::vector<PlannedRun>& plan,
                               int jobs, const std::function<void(int done, const LevelRun&)>& onDone = {});
// The scenes in the build list of `levelsDir`; -1 with a one-line error.
int countLevels(const std::filesystem::path& levelsDir, std::string& error);
// The pacing of `track` (the level's "track" object) for a car starting at z `startZ` with
// `speed` toward a finish line at z `finishZ`. A piece is a child of the track standing on it
// (|x| up to `halfWidth`) with a tagged collider in its hierarchy; props and ground have none.
TrackPacing trackPacing(const SceneObject& track, float startZ, float finishZ, float speed, float halfWidth);
// How far along the track the rival may be from the car and still race beside it, in metres.
inline constexpr float kBesideWithin = 10;
// Whether the rival, its middle at `rival`, races beside the car at `car`: within kBesideWithin
// along the track and inside `camera`'s portrait picture.
bool rivalBeside(const Camera& camera, Vec3 car, Vec3 rival);
LevelSummary summarize(const std::string& skill, int level, const std::vector<LevelRun>& runs);
std::string reportCsv(const std::vector<LevelSummary>& levels);
// "beginner,0.5,expert" as its skills, in order; nothing when one of them is not a skill.
std::optional<std::vector<std::pair<std::string, AutopilotSkill>>> parseSkills(std::string_view list);
// Writes the plot; false with a one-line error.
bool writeReportPlot(const std::vector<LevelSummary>& levels, const std::filesystem::path& file,
                     std::string& error);

// Where the report goes without --out: the current folder, unless that is in the source tree
// (whose git status should stay clean): then its build/report/ (git ignores build folders).
std::filesystem::path defaultReportDir(const std::filesystem::path& current,
                                       const std::filesystem::path& sourceRoot);

int runBalanceReport(const ReportOptions& options);

}  // namespace axle
