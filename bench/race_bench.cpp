// Every level raced by the computer player, each figure beside the floor it stands on, all in
// the same frames of one run:
//   frame_us      a racing frame as a whole (game, engine, adapter, Bullet, computer player)
//   bullet_us     Bullet's own step and ray tests in those frames (the floor)
//   pilot_us      the computer player's part of the frame (its pointer sample)
//   ratio         (frame_us - pilot_us) / bullet_us: what the game costs over Bullet's own work
//   allocs        heap allocations of any kind (malloc counted) after the first second
// Frames in which the thread was switched out (the machine is shared) are left out of the times.
// A level is played as the balance report plays it (a fresh session, the stored level, the
// player taps START and then only drags) for a minute of frames, the end flow included.
// BM_LevelLength races one level's pieces laid out to 250 m and to 4,000 m (the same pieces
// every 810 m): a frame should cost the same however long the track.
// BM_SessionMemory then plays ten minutes from the first level on and follows resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "app/autopilot.h"
#include "app/game_session.h"
#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "engine/pointer_source.h"
#include "engine/store/file_settings_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "world/cameramovement.h"

namespace axle {
namespace {

using Clock = std::chrono::steady_clock;

// This thread's context switches so far.
long contextSwitches() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return use.ru_nvcsw + use.ru_nivcsw;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The computer player with its samples timed.
class TimedPilot final : public PointerSource {
 public:
  TimedPilot(Engine& engine, AutopilotSkill skill) : pilot_(engine, skill, true) {}
  Pointer sample() override {
    const Clock::time_point begin = Clock::now();
    const Pointer p = pilot_.sample();
    spent += Clock::now() - begin;
    return p;
  }
  Clock::duration spent{};

 private:
  Autopilot pilot_;
};

struct LevelFigures {
  int level = 0;
  float length = 0;  // metres from the start to the finish line
  long racingFrames = 0;
  double frameUs = 0, bulletUs = 0, pilotUs = 0;
  long allocations = 0;  // after the first second
  double ratio() const { return bulletUs > 0 ? (frameUs - pilotUs) / bulletUs : 0; }
};

std::filesystem::path levelsDir() { return std::filesystem::path(AXLE_SOURCE_DIR) / "levels"; }

// A scratch folder of this process's own, so two benchmarks run side by side never share one.
std::filesystem::path scratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("axle-race-bench-" + std::to_string(getpid()) + "-" + name);
}

// A session on a fresh data directory of its own (with `settings` written into it first, when
// given), opened as the balance report opens one; the directory goes with it.
class BenchSession {
 public:
  BenchSession(const std::string& name, std::uint64_t seed, const char* ads, const char* settings = nullptr,
               const std::filesystem::path& levels = levelsDir())
      : dir_(scratchDir(name)) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (FILE* f = settings ? std::fopen((dir_ / "settings.json").c_str(), "w") : nullptr) {
      std::fputs(settings, f);
      std::fclose(f);
    }
    SessionOptions options;
    options.dataDir = dir_;
    options.levelsDir = levels;
    options.seed = seed;
    options.ads = ads;
    options.checkLevels = false;
    std::string error;
    if (!session_.open(options, error)) throw std::runtime_error(error);
  }
  ~BenchSession() {
    session_.shutdown();
    std::filesystem::remove_all(dir_);
  }
  GameSession& operator*() { return session_; }
  GameSession* operator->() { return &session_; }

 private:
  std::filesystem::path dir_;
  GameSession session_;
};

LevelFigures raceLevel(int level, std::uint64_t seed, const std::filesystem::path& levels = levelsDir()) {
  LevelFigures f;
  f.level = level;
  {
    BenchSession session(std::to_string(level), seed, "fill", nullptr, levels);
    Engine& engine = session->engine();
    TimedPilot pilot(engine, AutopilotSkill::at(1));
    engine.setPointerSource(&pilot);
    session->store().writeInt("currentlevel", level);
    Clock::duration bullet{}, frames{}, piloting{};
    for (int frame = 0; frame < 60 * 60; ++frame) {
      const cameramovement* race = engine.activeSceneIndex() == level ? mainCameraMovement(engine) : nullptr;
      const bool racing = race && race->start && !race->end && !race->enemyend && !race->lost;
      if (racing && f.length == 0) {
        const SceneObject* start = engine.find("MainCar");
        const SceneObject* finish = engine.find("winbase");
        if (start && finish) f.length = finish->transform().position().z - start->transform().position().z;
      }
      Clock::duration bulletHere{};
      session->physics().timeBulletInto(racing ? &bulletHere : nullptr);
      const Clock::duration pilotBefore = pilot.spent;
      const long before = gAllocations;
      const long switchesBefore = contextSwitches();
      const Clock::time_point begin = Clock::now();
      engine.runFrame();
      const Clock::duration took = Clock::now() - begin;
      // A frame the shared machine took the core away in says nothing of what it costs.
      const bool undisturbed = contextSwitches() == switchesBefore;
      if (frame >= 60) f.allocations += gAllocations - before;
      if (!racing || !undisturbed) continue;
      frames += took;
      bullet += bulletHere;
      piloting += pilot.spent - pilotBefore;
      ++f.racingFrames;
    }
    session->physics().timeBulletInto(nullptr);
    const double n = static_cast<double>(std::max(1L, f.racingFrames));
    f.frameUs = micros(frames) / n;
    f.bulletUs = micros(bullet) / n;
    f.pilotUs = micros(piloting) / n;
  }
  return f;
}

int levelCount() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(levelsDir())) {
    const std::string name = e.path().filename().string();
    n += name.starts_with("level") && name.ends_with(".json");
  }
  return n;
}

// All levels, one table; the counters give the worst and the spread.
void BM_LevelRaces(benchmark::State& state) {
  std::vector<LevelFigures> all;
  for (auto _ : state) {
    all.clear();
    raceLevel(0, 3);  // warms the caches and the core's clock: the first race ran about 2x slow
    for (int level = 0; level < levelCount(); ++level) all.push_back(raceLevel(level, 3));
  }
  std::printf("%5s %8s %7s %9s %9s %8s %6s %7s\n", "level", "length_m", "frames", "frame_us", "bullet_us",
              "pilot_us", "ratio", "allocs");
  double worst = 0, best = 1e9, pilotWorst = 0;
  long allocations = 0;
  for (const LevelFigures& f : all) {
    std::printf("%5d %8.0f %7ld %9.2f %9.2f %8.2f %6.2f %7ld\n", f.level + 1, f.length, f.racingFrames,
                f.frameUs, f.bulletUs, f.pilotUs, f.ratio(), f.allocations);
    worst = std::max(worst, f.ratio());
    best = std::min(best, f.ratio());
    pilotWorst = std::max(pilotWorst, f.pilotUs);
    allocations += f.allocations;
  }
  state.counters["ratio_worst"] = worst;
  state.counters["ratio_best"] = best;
  state.counters["pilot_us_worst"] = pilotWorst;
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_LevelRaces)->Iterations(1)->Unit(benchmark::kMillisecond);

// A copy of the levels folder in which the last level's track and opponent lane are laid out
// to `length` metres: its pieces repeated every 810 m (where its finish line stands) up to 10 m
// before the new finish, the ground, the finish line and the end bonus moved to match.
std::filesystem::path levelsOfLength(float length) {
  using Json = nlohmann::ordered_json;
  const std::filesystem::path dir = scratchDir("levels-" + std::to_string(static_cast<int>(length)));
  std::filesystem::remove_all(dir);
  std::filesystem::copy(levelsDir(), dir, std::filesystem::copy_options::recursive);
  const std::filesystem::path file = dir / "level50.json";
  Json level = Json::parse(std::ifstream(file));
  constexpr float kPeriod = 810;
  const float moved = length - kPeriod;
  auto z = [](const Json& o) { return o.contains("position") ? o["position"][2].get<float>() : 0.0f; };
  auto tile = [&](Json& parent, float groundScale) {
    Json children = Json::array();
    for (const Json& c : parent["children"]) {
      const bool ground = c.contains("scale");
      if (ground) {
        Json g = c;
        g["position"][2] = length / 2 + 15;
        g["scale"][2] = groundScale * (length + 50);
        children.push_back(g);
      } else if (c.value("name", "") == "winbase") {
        Json w = c;
        w["position"][2] = length;
        children.push_back(w);
      } else {
        for (float at = z(c); at < length - 10; at += kPeriod) {
          Json piece = c;
          piece["position"][2] = at;
          if (piece.contains("name"))
            piece["name"] = piece["name"].get<std::string>() + "_" + std::to_string(static_cast<int>(at));
          children.push_back(piece);
        }
      }
    }
    parent["children"] = children;
  };
  for (Json& o : level["objects"]) {
    const std::string name = o.value("name", "");
    const std::string prefab = o.value("prefab", "");
    if (name == "track") tile(o, 1.0f);
    if (name == "enemylane") tile(o, 0.01f);
    if (prefab == "prefabs/end_bonus.json" || prefab == "prefabs/finish.json")
      o["position"][2] = z(o) + moved;
  }
  std::ofstream(file) << level.dump(1);
  return dir;
}

// The same pieces on a short and a long track, raced as above: frame minus player against the
// short track's. The two are raced in turn three times and each keeps its quickest race, so a
// burst of load on the shared machine does not land on one length only.
void BM_LevelLength(benchmark::State& state) {
  constexpr float kLengths[] = {250.0f, 4000.0f};
  LevelFigures best[2];
  auto game = [](const LevelFigures& f) { return f.frameUs - f.pilotUs; };
  for (auto _ : state) {
    std::filesystem::path dirs[2];
    for (int k = 0; k < 2; ++k) {
      dirs[k] = levelsOfLength(kLengths[k]);
      raceLevel(49, 3, dirs[k]);  // warm
      best[k] = {};
    }
    for (int round = 0; round < 3; ++round)
      for (int k = 0; k < 2; ++k) {
        const LevelFigures f = raceLevel(49, 3, dirs[k]);
        if (best[k].racingFrames == 0 || game(f) < game(best[k])) best[k] = f;
      }
    for (const auto& dir : dirs) std::filesystem::remove_all(dir);
  }
  std::printf("%8s %7s %9s %9s %8s %6s %7s\n", "length_m", "frames", "frame_us", "bullet_us", "pilot_us",
              "ratio", "allocs");
  for (int k = 0; k < 2; ++k)
    std::printf("%8.0f %7ld %9.2f %9.2f %8.2f %6.2f %7ld\n", kLengths[k], best[k].racingFrames,
                best[k].frameUs, best[k].bulletUs, best[k].pilotUs, best[k].ratio(), best[k].allocations);
  state.counters["long_over_short"] = game(best[1]) / game(best[0]);
}
BENCHMARK(BM_LevelLength)->Iterations(1)->Unit(benchmark::kMillisecond);

// The minute `bench/sim_race.sh` times as a whole process (`axle sim --autopilot --seconds 60
// --seed 3` from level 10), played here the same way: Bullet's own step and ray tests in it are
// that figure's physics floor.
void BM_AutopilotMinute(benchmark::State& state) {
  Clock::duration bullet{}, frames{};
  for (auto _ : state) {
    BenchSession session("minute", 3, "fill", "{\"currentlevel\": 9}\n");
    Engine& engine = session->engine();
    Autopilot pilot(engine, AutopilotSkill::at(1));
    engine.setPointerSource(&pilot);
    bullet = {};
    session->physics().timeBulletInto(&bullet);
    const Clock::time_point begin = Clock::now();
    engine.runFrame();
    engine.runFor(60 - engine.time());
    frames = Clock::now() - begin;
    session->physics().timeBulletInto(nullptr);
  }
  state.counters["bullet_ms"] = micros(bullet) / 1000;
  state.counters["frames_ms"] = micros(frames) / 1000;
}
BENCHMARK(BM_AutopilotMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory over ten minutes of a session played by the computer player from the first
// level on, as `axle sim --autopilot` plays it: a sample every ten seconds of game time, with
// the scene showing. The counter is the growth from the end of the first level to the end.
long residentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

void BM_SessionMemory(benchmark::State& state) {
  long firstLevelKb = 0, lastKb = 0, peakKb = 0;
  for (auto _ : state) {
    BenchSession session("session", 3, "nofill");
    Engine& engine = session->engine();
    Autopilot pilot(engine, AutopilotSkill::at(1));
    engine.setPointerSource(&pilot);
    std::printf("%7s %6s %9s\n", "time_s", "scene", "rss_kb");
    int firstScene = -1;
    for (int frame = 1; frame <= 600 * 60; ++frame) {
      engine.runFrame();
      const int scene = engine.activeSceneIndex();
      if (frame == 1) firstScene = scene;
      if (firstLevelKb == 0 && scene != firstScene) firstLevelKb = residentKb();  // the second level is up
      if (frame % (10 * 60) == 0) {
        lastKb = residentKb();
        peakKb = std::max(peakKb, lastKb);
        std::printf("%7d %6d %9ld\n", frame / 60, scene + 1, lastKb);
      }
    }
  }
  state.counters["first_level_kb"] = static_cast<double>(firstLevelKb);
  state.counters["end_kb"] = static_cast<double>(lastKb);
  state.counters["growth_kb"] = static_cast<double>(lastKb - firstLevelKb);
  state.counters["peak_kb"] = static_cast<double>(peakKb);
}
BENCHMARK(BM_SessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace axle

BENCHMARK_MAIN();
