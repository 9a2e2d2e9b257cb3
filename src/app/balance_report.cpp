#include "app/balance_report.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/all_components.h"
#include "app/game_session.h"
#include "app/levels_command.h"
#include "app/report_progress.h"
#include "app/usage_error.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "engine/store/atomic_file.h"
#include "engine/store/file_settings_store.h"
#include "flow/win.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "skins/openchestcoin.h"
#include "world/cameramovement.h"
#include "world/slide1.h"

namespace axle {

namespace {

// Longest a run may take before it counts as stuck.
constexpr float kStartWithin = 20, kRaceWithin = 240;

template <class T>
T* firstOf(World& world) {
  T* found = nullptr;
  world.forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
  });
  return found;
}

float zOf(const Component* c) { return c ? c->object().transform().position().z : 0; }

// A name search sees shown objects only.
bool loseScreenShown(Engine& engine) {
  SceneObject* lose = engine.find("lose");
  const UiButton* button = lose ? lose->getComponent<UiButton>() : nullptr;
  return button && button->enabled();
}

bool payoutOrRewardShown(Engine& engine) {
  if (engine.find("collect")) return true;
  SceneObject* rewardCamera = engine.find("rewardcamera");
  const Camera* camera = rewardCamera ? rewardCamera->getComponent<Camera>() : nullptr;
  return camera && camera->enabled() && engine.find("rewardpopup");
}

// Runs frames until `done` holds or `seconds` pass; false on the timeout.
template <class F>
bool runUntil(Engine& engine, float seconds, F done) {
  const float end = engine.time() + seconds;
  while (!done()) {
    if (engine.time() >= end) return false;
    engine.runFrame();
  }
  return true;
}

std::filesystem::path scratchDir(int level, std::uint64_t seed) {
  std::ostringstream name;
  name << "axle-report-" << std::this_thread::get_id() << "-" << level << "-" << seed;
  return std::filesystem::temp_directory_path() / name.str();
}

void play(GameSession& session, LevelRun& run, const AutopilotSkill& skill) {
  Engine& engine = session.engine();
  Autopilot autopilot(engine, skill, true);
  engine.setPointerSource(&autopilot);
  session.store().writeInt("currentlevel", run.level);
  engine.runFrame();
  cameramovement* race = nullptr;
  if (!runUntil(engine, kStartWithin, [&] {
        race = engine.activeSceneIndex() == run.level ? mainCameraMovement(engine) : nullptr;
        return race && race->start;
      })) {
    run.error = "the race did not start";
    return;
  }
  const float start = engine.time();
  slide* car = nullptr;
  if (SceneObject* root = engine.find("MainCar")) car = root->getComponentInChildren<slide>();
  win* finish = firstOf<win>(engine.world());
  slide1* opponent = firstOf<slide1>(engine.world());
  if (!car || !finish) {
    run.error = "no player car or no finish line";
    return;
  }
  run.finished = runUntil(engine, kRaceWithin, [&] { return finish->one; });
  run.won = finish->wino1;
  run.finishTime = engine.time() - start;
  run.margin = zOf(car) - zOf(opponent);
  run.segments = car->i;
  if (!run.finished) return;
  const float decided = engine.time();
  if (!run.won) {
    run.ended = runUntil(engine, kEndWithin, [&] { return loseScreenShown(engine); });
    return;
  }
  // The end-bonus run behind the finish, until the car's run is over, then the end screen.
  runUntil(engine, kEndWithin, [&] { return car->win || car->lost; });
  SceneObject* chest = engine.find("chestepic");
  if (const openchestcoin* coins = chest ? chest->getComponent<openchestcoin>() : nullptr)
    run.gems = coins->gem;
  run.ended =
      runUntil(engine, kEndWithin - (engine.time() - decided), [&] { return payoutOrRewardShown(engine); });
}

}  // namespace

LevelRun playLevel(const std::filesystem::path& levelsDir, int level, std::uint64_t seed,
                   const AutopilotSkill& skill, SceneLibrary* levels) {
  LevelRun run;
  run.level = level;
  run.seed = seed;
  const std::filesystem::path dir = scratchDir(level, seed);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  SessionOptions options;
  options.dataDir = dir;
  options.levelsDir = levelsDir;
  options.seed = seed;
  options.ads = "nofill";  // no ad stands between the runs
  options.checkLevels = false;
  options.levels = levels;
  {
    GameSession session;
    if (session.open(options, run.error)) {
      play(session, run, skill);
      session.shutdown();
    } else if (run.error.empty()) {
      run.error = "the session did not open";
    }
  }
  std::filesystem::remove_all(dir, ec);
  return run;
}

LevelSummary summarize(int level, const std::vector<LevelRun>& runs) {
  LevelSummary s;
  s.level = level;
  double time = 0, margin = 0, segments = 0, gems = 0;
  for (const LevelRun& r : runs) {
    if (r.level != level) continue;
    ++s.runs;
    margin += r.margin;
    segments += r.segments;
    gems += r.gems;
    if (r.won) {
      ++s.wins;
      time += r.finishTime;
    }
  }
  if (s.runs == 0) return s;
  s.meanMargin = static_cast<float>(margin / s.runs);
  s.meanSegments = static_cast<float>(segments / s.runs);
  s.meanGems = static_cast<float>(gems / s.runs);
  if (s.wins) s.meanFinishTime = static_cast<float>(time / s.wins);
  return s;
}

std::string reportCsv(const std::vector<LevelSummary>& levels) {
  std::string out = "level,runs,wins,mean_finish_time_s,mean_margin_m,mean_segments,mean_gems\n";
  char line[160];
  for (const LevelSummary& l : levels) {
    std::snprintf(line, sizeof line, "%d,%d,%d,%.2f,%.2f,%.2f,%.2f\n", l.level + 1, l.runs, l.wins,
                  l.meanFinishTime, l.meanMargin, l.meanSegments, l.meanGems);
    out += line;
  }
  return out;
}

int countLevels(const std::filesystem::path& levelsDir, std::string& error) {
  GameSession probe;
  SessionOptions o;
  o.levelsDir = levelsDir;
  o.dataDir = scratchDir(-1, 0);
  o.checkLevels = false;
  if (!probe.open(o, error)) return -1;
  const int count = probe.engine().sceneCount();
  probe.shutdown();
  std::error_code ec;
  std::filesystem::remove_all(o.dataDir, ec);
  return count;
}

std::vector<LevelRun> playRuns(const std::filesystem::path& levelsDir, const std::vector<PlannedRun>& plan,
                               int jobs, const std::function<void(int done, const LevelRun&)>& onDone) {
  const int total = static_cast<int>(plan.size());
  std::vector<LevelRun> runs(plan.size());
  std::atomic<int> next{0};
  int done = 0;
  std::mutex progress;
  const auto worker = [&] {
    // Each thread parses and expands the levels once for all the runs it plays.
    ComponentRegistry registry;
    registerAllComponents(registry);
    SceneLibrary levels(registry);
    std::string error;
    SceneLibrary* shared = levels.open(levelsDir, error) ? &levels : nullptr;
    for (int k = next++; k < total; k = next++) {
      const PlannedRun& p = plan[static_cast<std::size_t>(k)];
      LevelRun& run = runs[static_cast<std::size_t>(k)];
      run = playLevel(levelsDir, p.level, p.seed, p.skill, shared);
      std::lock_guard lock(progress);
      ++done;
      if (onDone) onDone(done, run);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int threadCount = std::min(total, jobs > 0 ? jobs : static_cast<int>(cores));
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  return runs;
}

std::filesystem::path defaultReportDir(const std::filesystem::path& current,
                                       const std::filesystem::path& sourceRoot) {
  std::error_code ec;
  const auto here = std::filesystem::weakly_canonical(current, ec);
  const auto root = std::filesystem::weakly_canonical(sourceRoot, ec);
  const auto [inRoot, inHere] = std::mismatch(root.begin(), root.end(), here.begin(), here.end());
  if (root.empty() || inRoot != root.end()) return current;
  return root / "build" / "report";
}

int runBalanceReport(const ReportOptions& options) {
  const std::optional<AutopilotSkill> skill = AutopilotSkill::parse(options.skill);
  if (!skill)
    return usageError("levels report", "--skill: expected expert, beginner or a number from 0 to 1");
  std::error_code ec;
  std::filesystem::create_directories(options.out, ec);
  if (!std::filesystem::is_directory(options.out, ec)) {
    std::fprintf(stderr, "axle levels report: --out: cannot make the folder %s%s\n",
                 options.out.string().c_str(), ec ? (": " + ec.message()).c_str() : "");
    return 1;
  }
  // The levels are checked once here; the runs then skip it.
  if (const int status = runLevelsCheck(options.levelsDir); status != 0) return status;
  std::string error;
  const int levelCount = countLevels(options.levelsDir, error);
  if (levelCount < 0) {
    std::fprintf(stderr, "axle levels report: %s\n", error.c_str());
    return 1;
  }
  std::vector<PlannedRun> plan;
  for (int level = 0; level < levelCount; ++level)
    for (int seed = 1; seed <= options.seeds; ++seed)
      plan.push_back({level, static_cast<std::uint64_t>(seed), *skill});
  ReportProgress shown = ReportProgress::onStandardError(static_cast<int>(plan.size()));
  const std::vector<LevelRun> runs =
      playRuns(options.levelsDir, plan, options.jobs, [&shown](int, const LevelRun&) { shown.runDone(); });

  std::vector<LevelSummary> levels;
  std::printf("%5s %4s %5s %9s %9s %8s %6s\n", "level", "runs", "wins", "time_s", "margin_m", "segments",
              "gems");
  for (int level = 0; level < levelCount; ++level) {
    const LevelSummary s = summarize(level, runs);
    levels.push_back(s);
    std::printf("%5d %4d %5d %9.2f %9.2f %8.2f %6.2f\n", level + 1, s.runs, s.wins, s.meanFinishTime,
                s.meanMargin, s.meanSegments, s.meanGems);
  }
  int failures = 0;
  for (const LevelRun& r : runs) {
    if (r.error.empty()) continue;
    ++failures;
    std::fprintf(stderr, "axle levels report: level %d seed %llu: %s\n", r.level + 1,
                 static_cast<unsigned long long>(r.seed), r.error.c_str());
  }
  const auto csv = options.out / "report.csv";
  const auto png = options.out / "report.png";
  if (!writeReportPlot(levels, png, error) || !replaceFileAtomically(csv, reportCsv(levels), error)) {
    std::fprintf(stderr, "axle levels report: %s\n", error.c_str());
    return 1;
  }
  // The atomic write makes a private file; the table is shared as the plot is (the umask's mode).
  std::filesystem::permissions(csv, std::filesystem::status(png, ec).permissions(), ec);
  std::printf("axle levels report: wrote %s and %s\n", csv.string().c_str(), png.string().c_str());
  return failures ? 1 : 0;
}

}  // namespace axle
