// `axle levels report`: the computer player plays every level with several seeds, and the
// results show how hard each level is. Per level it prints the wins, the mean finish time of the
// won runs, the mean margin over the opponent (metres ahead of it when the race was decided;
// negative behind), the body segments at the finish and the end-bonus gems; it writes the same
// to report.csv and a plot of win rate and margin by level to report.png.
//
// Every run is a session of its own (its own engine, physics and store in a scratch folder), so
// runs play on all cores at once and the same seeds always give the same report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/autopilot.h"

namespace axle {

class SceneLibrary;

struct ReportOptions {
  std::filesystem::path levelsDir;
  int seeds = 4;
  std::string skill = "expert";
  std::filesystem::path out = ".";  // made when missing
  int jobs = 0;                     // 0: one per core
};

// One level played once.
struct LevelRun {
  int level = 0;  // build index
  std::uint64_t seed = 0;
  bool finished = false;  // the race was decided (not stuck)
  bool won = false;
  float finishTime = 0;  // seconds from the start tap to the decision
  float margin = 0;      // metres ahead of the opponent at the decision
  int segments = 0;      // body segments in use at the decision
  int gems = 0;          // end-bonus gems behind the finish
  // The run came to its end screen within kEndWithin of the decision: the payout or the
  // reward popup after a win, the lose screen after a loss.
  bool ended = false;
  std::string error;  // the run could not be played
};

// Longest the end-bonus stretch and the end screens may take after the race is decided.
inline constexpr float kEndWithin = 40;

struct LevelSummary {
  int level = 0;
  int runs = 0;
  int wins = 0;
  float meanFinishTime = 0;  // of the won runs; 0 when none
  float meanMargin = 0;
  float meanSegments = 0;
  float meanGems = 0;
};

// Plays build index `level` once from a fresh store.
// `levels`, when given, are the scenes of `levelsDir` already opened on this thread.
LevelRun playLevel(const std::filesystem::path& levelsDir, int level, std::uint64_t seed,
                   const AutopilotSkill& skill, SceneLibrary* levels = nullptr);
struct PlannedRun {
  int level = 0;
  std::uint64_t seed = 1;
  AutopilotSkill skill;
};
// Plays every planned run on `jobs` threads at once (0: one per core), each a session of its
// own (each thread parses the levels once for all its runs); `onDone` hears of each finished run, one at a
// time. The runs come back in plan order.
std::vector<LevelRun> playRuns(const std::filesystem::path& levelsDir, const std::vector<PlannedRun>& plan,
                               int jobs, const std::function<void(int done, const LevelRun&)>& onDone = {});
// The scenes in the build list of `levelsDir`; -1 with a one-line error.
int countLevels(const std::filesystem::path& levelsDir, std::string& error);
LevelSummary summarize(int level, const std::vector<LevelRun>& runs);
std::string reportCsv(const std::vector<LevelSummary>& levels);
// Writes the plot; false with a one-line error.
bool writeReportPlot(const std::vector<LevelSummary>& levels, const std::filesystem::path& file,
                     std::string& error);

// Where the report goes without --out: the current folder, unless that is in the source tree
// (whose git status should stay clean): then its build/report/ (git ignores build folders).
std::filesystem::path defaultReportDir(const std::filesystem::path& current,
                                       const std::filesystem::path& sourceRoot);

int runBalanceReport(const ReportOptions& options);

}  // namespace axle
