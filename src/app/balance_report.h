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
  std::string error;     // the run could not be played
};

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
