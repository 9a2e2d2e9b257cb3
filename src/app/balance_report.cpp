#include "app/balance_report.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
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
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/pointer.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "shared/scene_names.h"
#include "skins/openchestcoin.h"
#include "world/cameramovement.h"
#include "world/slide1.h"

namespace axle {

namespace {

// Longest a run may take before it counts as stuck.
constexpr float kStartWithin = 20, kRaceWithin = 240;

// Objects inactive in the hierarchy do not count. The walk visits the remaining objects after a
// match but leaves the result alone; null when nothing matches.
template <class T>
T* firstOf(World& world) {
  T* found = nullptr;
  world.forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
  });
  return found;
}

slide* playerCar(Engine& engine) {
  SceneObject* root = engine.find(names::kMainCar);
  return root ? root->getComponentInChildren<slide>() : nullptr;
}

// A null component reads as 0, so in a level without an opponent the margin is simply the car's
// own z.
float zOf(const Component* c) { return c ? c->object().transform().position().z : 0; }

// What a look-up in the scene found, looked up again only once the tree or the activity of
// an object has changed (nothing in the game renames an object): the waits ask every frame.
template <class T>
class Kept {
 public:
  template <class Find>
  T get(Engine& engine, Find find) {
    const World& world = engine.world();
    const std::uint64_t activity = SceneObject::activityChanges();
    if (&world != world_ || world.structureVersion() != version_ || activity != activity_) {
      world_ = &world;
      version_ = world.structureVersion();
      activity_ = activity;
      found_ = find();
    }
    return found_;
  }

 private:
  const World* world_ = nullptr;
  std::uint64_t version_ = 0, activity_ = 0;
  T found_{};
};

// A name search sees shown objects only.
class LoseScreen {
 public:
  bool shown(Engine& engine) {
    const UiButton* button = button_.get(engine, [&]() -> const UiButton* {
      SceneObject* lose = engine.find(names::kLoseScreen);
      return lose ? lose->getComponent<UiButton>() : nullptr;
    });
    return button && button->enabled();
  }

 private:
  Kept<const UiButton*> button_;
};

class PayoutOrReward {
 public:
  bool shown(Engine& engine) {
    if (collect_.get(engine, [&] { return engine.find(names::kCollect); })) return true;
    const Camera* camera = camera_.get(engine, [&]() -> const Camera* {
      SceneObject* rewardCamera = engine.find(names::kRewardCamera);
      return rewardCamera ? rewardCamera->getComponent<Camera>() : nullptr;
    });
    return camera && camera->enabled() &&
           popup_.get(engine, [&] { return engine.find(names::kRewardPopup); });
  }

 private:
  Kept<SceneObject*> collect_, popup_;
  Kept<const Camera*> camera_;
};

// Runs frames until `done` holds or `seconds` pass; false on the timeout.
template <class F>
bool runUntil(Engine& engine, float seconds, F done) {
  // The limit is in engine time, and `done` is tested before the clock, so a condition met by the
  // very last frame still counts.
  const float end = engine.time() + seconds;
  while (!done()) {
    if (engine.time() >= end) return false;
    engine.runFrame();
  }
  return true;
}

// The cores this process may run on: a pinned run gains nothing from more threads than that,
// and each thread holds a session and its own copy of the levels.
int usableCores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Only names the folder. Thread, level and seed together keep runs in progress at once apart; the
// probe passes level -1 and seed 0, which no run uses.
std::filesystem::path scratchDir(int level, std::uint64_t seed) {
  std::ostringstream name;
  name << "axle-report-" << std::this_thread::get_id() << "-" << level << "-" << seed;
  return std::filesystem::temp_directory_path() / name.str();
}

// How far from the main track's middle a piece may stand: a spinner's post stands just off the
// 10 m track and sweeps over it; the opponent's lane and its mines start beyond.
constexpr float kTrackHalfWidth = 6;

// Whether `o` or something under it has a tagged collider: a piece the car meets.
bool meetsTheCar(const SceneObject& o) {
  if (o.tag() != "Untagged" && o.getComponent<Collider>()) return true;
  for (std::size_t k = 0; k < o.childCount(); ++k)
    if (meetsTheCar(*o.child(k))) return true;
  return false;
}

// The longest the car has been off the ground so far, in seconds.
class AirWatch {
 public:
  void sample(const slide& car, float now) {
    if (!car.trailon) {
      since_ = -1;
      return;
    }
    if (since_ < 0) since_ = now;
    longest_ = std::max(longest_, now - since_);
  }
  float longest() const { return longest_; }

 private:
  float since_ = -1, longest_ = 0;
};

// The seconds of the race in which the rival raced beside the car, in the main camera's picture.
class BesideWatch {
 public:
  void sample(Engine& engine, const slide& car, const slide1* rival) {
    const Camera* camera = engine.mainCamera();
    if (rival && camera &&
        rivalBeside(*camera, car.object().transform().position(), middleOf(engine, *rival)))
      seconds_ += engine.deltaTime();
  }
  float seconds() const { return seconds_; }

 private:
  // The middle of the rival's body box, where a player looks for it.
  Vec3 middleOf(Engine& engine, const slide1& rival) {
    const SceneObject* box = box_.get(engine, [&] {
      return rival.object().findChild(names::kCollider);  // named as the player's is
    });
    const BoxCollider* collider = box ? box->getComponent<BoxCollider>() : nullptr;
    if (!collider) return rival.object().transform().position();
    return box->transform().transformPoint(collider->center());
  }

  Kept<const SceneObject*> box_;
  float seconds_ = 0;
};

void play(GameSession& session, LevelRun& run, const AutopilotSkill& skill) {
  Engine& engine = session.engine();
  Autopilot autopilot(engine, skill, true);
  engine.setPointerSource(&autopilot);
  engine.settings().writeInt("currentlevel", run.level);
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
  slide* car = playerCar(engine);
  win* finish = firstOf<win>(engine.world());
  slide1* opponent = firstOf<slide1>(engine.world());
  if (!car || !finish) {
    run.error = "no player car or no finish line";
    return;
  }
  if (const SceneObject* track = engine.find(names::kTrack))
    run.pacing = trackPacing(*track, zOf(car), zOf(finish), car->speed, kTrackHalfWidth);
  AirWatch air;
  BesideWatch beside;
  run.finished = runUntil(engine, kRaceWithin, [&] {
    air.sample(*car, engine.time());
    beside.sample(engine, *car, opponent);
    return finish->one;
  });
  run.longestAirtime = air.longest();
  run.rivalBeside = beside.seconds();
  run.won = run.finished && finish->wino1;
  run.finishTime = engine.time() - start;
  run.margin = zOf(car) - zOf(opponent);
  run.segments = car->i;
  if (!run.finished) {
    run.stuck = true;
    return;
  }
  const float decided = engine.time();
  if (!run.won) {
    LoseScreen lose;
    run.ended = runUntil(engine, kEndWithin, [&] { return lose.shown(engine); });
    run.stuck = !run.ended;
    return;
  }
  // The end-bonus run behind the finish, until the car's run is over or the game moves on to a
  // scene of its own accord (the car is then another one, and the end screen has been passed).
  Kept<slide*> carNow;
  const auto movedOn = [&] { return carNow.get(engine, [&] { return playerCar(engine); }) != car; };
  runUntil(engine, kEndWithin, [&] { return movedOn() || car->win || car->lost; });
  SceneObject* chest = engine.find(names::kChest);
  if (const openchestcoin* coins = chest ? chest->getComponent<openchestcoin>() : nullptr)
    run.gems = coins->gem;
  PayoutOrReward payout;
  run.ended = movedOn() ||
              runUntil(engine, kEndWithin - (engine.time() - decided), [&] { return payout.shown(engine); });
  run.stuck = !run.ended;
}

}  // namespace

LevelRun playLevel(const std::filesystem::path& levelsDir, int level, std::uint64_t seed,
                   const AutopilotSkill& skill, SceneLibrary* levels) {
  LevelRun run;
  run.level = level;
  run.seed = seed;
  // The run keeps its progress and events in memory; its data directory stays empty (no ad
  // settings there).
  const std::filesystem::path dir = scratchDir(level, seed);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  SessionOptions options;
  options.dataDir = dir;
  options.inMemory = true;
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
  return run;
}

TrackPacing trackPacing(const SceneObject& track, float startZ, float finishZ, float speed, float halfWidth) {
  std::vector<float> at;
  for (std::size_t k = 0; k < track.childCount(); ++k) {
    const SceneObject& piece = *track.child(k);
    const Vec3 p = piece.transform().position();
    if (std::fabs(p.x) <= halfWidth && p.z > startZ && p.z < finishZ && meetsTheCar(piece)) at.push_back(p.z);
  }
  TrackPacing pacing;
  if (at.empty() || speed <= 0 || finishZ <= startZ) return pacing;
  std::sort(at.begin(), at.end());
  at.push_back(finishZ);
  float gap = 0;
  for (std::size_t k = 1; k < at.size(); ++k) gap = std::max(gap, at[k] - at[k - 1]);
  pacing.longestEmpty = gap / speed;
  pacing.piecesPer100m = static_cast<float>(at.size() - 1) * 100 / (finishZ - startZ);
  return pacing;
}

bool rivalBeside(const Camera& camera, Vec3 car, Vec3 rival) {
  if (std::fabs(rival.z - car.z) > kBesideWithin) return false;
  const Transform& eye = camera.transform();
  const Vec3 v = eye.rotation().inverse() * (rival - eye.position());
  if (v.z <= camera.nearClip || v.z >= camera.farClip) return false;
  const float up = std::tan(camera.fieldOfView * kDeg2Rad / 2) * v.z;
  return std::fabs(v.y) <= up && std::fabs(v.x) <= up * kCanvasWidth / kCanvasHeight;
}

LevelSummary summarize(const std::string& skill, int level, const std::vector<LevelRun>& runs) {
  LevelSummary s;
  s.skill = skill;
  s.level = level;
  double time = 0, margin = 0, segments = 0, gems = 0, beside = 0;
  for (const LevelRun& r : runs) {
    if (r.level != level) continue;
    ++s.runs;
    s.stuck += r.stuck;
    s.longestAirtime = std::max(s.longestAirtime, r.longestAirtime);
    if (s.runs == 1) s.pacing = r.pacing;  // the same track on every run
    margin += r.margin;
    segments += r.segments;
    gems += r.gems;
    beside += r.rivalBeside;
    if (r.won && !r.stuck) {  // a win whose game froze after the line is no win
      ++s.wins;
      time += r.finishTime;
    }
  }
  if (s.runs == 0) return s;
  s.meanMargin = static_cast<float>(margin / s.runs);
  s.meanSegments = static_cast<float>(segments / s.runs);
  s.meanGems = static_cast<float>(gems / s.runs);
  s.meanRivalBeside = static_cast<float>(beside / s.runs);
  if (s.wins) s.meanFinishTime = static_cast<float>(time / s.wins);
  return s;
}

std::string reportCsv(const std::vector<LevelSummary>& levels) {
  std::string out =
      "skill,level,runs,wins,stuck,mean_finish_time_s,mean_margin_m,mean_segments,mean_gems,longest_empty_s,"
      "pieces_per_100m,longest_airtime_s,rival_beside_s\n";
  char line[256];
  for (const LevelSummary& l : levels) {
    std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f\n",
                  l.skill.c_str(), l.level + 1, l.runs, l.wins, l.stuck, l.meanFinishTime, l.meanMargin,
                  l.meanSegments, l.meanGems, l.pacing.longestEmpty, l.pacing.piecesPer100m, l.longestAirtime,
                  l.meanRivalBeside);
    out += line;
  }
  return out;
}

int countLevels(const std::filesystem::path& levelsDir, std::string& error) {
  ComponentRegistry registry;
  registerAllComponents(registry);
  SceneLibrary levels(registry);
  return levels.open(levelsDir, error) ? levels.sceneCount() : -1;
}

std::vector<LevelRun> playRuns(const std::filesystem::path& levelsDir, const std::vector<PlannedRun>& plan,
                               int jobs, const std::function<void(int done, const LevelRun&)>& onDone) {
  const int total = static_cast<int>(plan.size());
  std::vector<LevelRun> runs(plan.size());
  // The runs of one level that come in a row go to one thread together: a thread keeps the
  // expansion of the level it played last, so it expands the level once for all of them.
  std::vector<int> starts;
  for (int k = 0; k < total; ++k)
    if (k == 0 || plan[static_cast<std::size_t>(k)].level != plan[static_cast<std::size_t>(k) - 1].level)
      starts.push_back(k);
  starts.push_back(total);
  const int groups = static_cast<int>(starts.size()) - 1;
  std::atomic<int> next{0};
  int done = 0;
  std::mutex progress;
  const auto worker = [&] {
    // Each thread parses the levels once for all the runs it plays.
    ComponentRegistry registry;
    registerAllComponents(registry);
    SceneLibrary levels(registry);
    std::string error;
    SceneLibrary* shared = levels.open(levelsDir, error) ? &levels : nullptr;
    for (int g = next++; g < groups; g = next++) {
      for (int k = starts[static_cast<std::size_t>(g)]; k < starts[static_cast<std::size_t>(g) + 1]; ++k) {
        const PlannedRun& p = plan[static_cast<std::size_t>(k)];
        LevelRun& run = runs[static_cast<std::size_t>(k)];
        run = playLevel(levelsDir, p.level, p.seed, p.skill, shared);
        std::lock_guard lock(progress);
        ++done;
        if (onDone) onDone(done, run);
      }
    }
  };
  const int threadCount = std::min(groups, jobs > 0 ? jobs : usableCores());
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  return runs;
}

std::optional<std::vector<std::pair<std::string, AutopilotSkill>>> parseSkills(std::string_view list) {
  std::vector<std::pair<std::string, AutopilotSkill>> skills;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const std::optional<AutopilotSkill> skill = AutopilotSkill::parse(name);
    if (!skill) return std::nullopt;
    skills.emplace_back(std::string(name), *skill);
    if (comma == std::string_view::npos) return skills;
    list.remove_prefix(comma + 1);
  }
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
  const auto skills = parseSkills(options.skill);
  if (!skills)
    return usageError(
        "levels report",
        "--skill: expected expert, beginner or a number from 0 to 1, or a comma-separated list of them");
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
  for (const auto& [name, skill] : *skills)
    for (int level = 0; level < levelCount; ++level)
      for (int seed = 1; seed <= options.seeds; ++seed)
        plan.push_back({level, static_cast<std::uint64_t>(seed), skill});
  const int perSkill = levelCount * options.seeds;
  ReportProgress shown = ReportProgress::onStandardError(static_cast<int>(plan.size()));
  const std::vector<LevelRun> runs =
      playRuns(options.levelsDir, plan, options.jobs, [&shown](int, const LevelRun&) { shown.runDone(); });

  std::vector<LevelSummary> levels;
  std::printf("%-9s %5s %4s %5s %5s %9s %9s %8s %6s %7s %7s %7s %8s\n", "skill", "level", "runs", "wins",
              "stuck", "time_s", "margin_m", "segments", "gems", "empty_s", "p/100m", "air_s", "beside_s");
  for (std::size_t k = 0; k < skills->size(); ++k) {
    const std::string& name = (*skills)[k].first;
    const std::vector<LevelRun> ofSkill(runs.begin() + static_cast<std::ptrdiff_t>(k) * perSkill,
                                        runs.begin() + static_cast<std::ptrdiff_t>(k + 1) * perSkill);
    for (int level = 0; level < levelCount; ++level) {
      const LevelSummary s = summarize(name, level, ofSkill);
      levels.push_back(s);
      std::printf("%-9s %5d %4d %5d %5d %9.2f %9.2f %8.2f %6.2f %7.2f %7.2f %7.2f %8.2f\n", name.c_str(),
                  level + 1, s.runs, s.wins, s.stuck, s.meanFinishTime, s.meanMargin, s.meanSegments,
                  s.meanGems, s.pacing.longestEmpty, s.pacing.piecesPer100m, s.longestAirtime,
                  s.meanRivalBeside);
    }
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
