// Whole-game sessions through the real `axle` binary, for scenario tests:
//
//   test::Scenario s;                                  // a fresh data dir, the repo's levels/
//   auto run = s.sim("wait 1\npress startgame\nwait 2\n");
//   ASSERT_EQ(run.status, 0) << run.err;
//   const auto* text = test::component(s.state(), "HUD/levelnum", "UiText");
//   EXPECT_EQ((*text)["text"], "LEVEL 1");
//   EXPECT_EQ(s.settings()["gem"], 20);
//
// Every run gets --data-dir, --levels, --state and --events in the scenario's own temporary
// directory; state(), events() and settings() read them back after the run.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scenarios/temp_dir.h"

extern char** environ;

namespace axle::test {

inline std::filesystem::path axleBinary() { return std::filesystem::path(AXLE_BINARY_DIR) / "src/app/axle"; }
inline std::filesystem::path repoLevels() { return std::filesystem::path(AXLE_SOURCE_DIR) / "levels"; }
inline std::filesystem::path demoLevels() { return repoLevels() / "demo"; }

struct RunResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
  // Standard error split into lines (no empty ones).
  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
};

// Runs `axle ARGS...`, capturing its output through files in `scratch`.
inline RunResult runAxle(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  const std::string outFile = (scratch / "stdout.txt").string();
  const std::string errFile = (scratch / "stderr.txt").string();
  std::vector<std::string> argv{axleBinary().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RunResult result;
  const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot start " + argv[0];
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readText(outFile);
  result.err = readText(errFile);
  return result;
}

class Scenario {
 public:
  explicit Scenario(std::filesystem::path levels = repoLevels()) : levels_(std::move(levels)) {}

  const std::filesystem::path& dir() const { return dir_.path(); }
  std::filesystem::path dataDir() const { return dir_ / "data"; }
  std::filesystem::path statePath() const { return dir_ / "state.json"; }
  std::filesystem::path eventsPath() const { return dir_ / "events.jsonl"; }
  std::filesystem::path settingsPath() const { return dataDir() / "settings.json"; }
  const std::filesystem::path& levels() const { return levels_; }

  // `axle sim` with `script` (none when empty) and any extra arguments (e.g. "--seed", "7").
  RunResult sim(std::string_view script, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{
        "sim",     "--levels",           levels_.string(), "--data-dir",         dataDir().string(),
        "--state", statePath().string(), "--events",       eventsPath().string()};
    if (!script.empty()) {
      const auto file = dir_ / ("script" + std::to_string(++scripts_) + ".txt");
      writeText(file, script);
      args.insert(args.end(), {"--script", file.string()});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    std::filesystem::remove(statePath());
    return run(args);
  }
  // `axle store ...` on this scenario's data directory.
  RunResult store(const std::vector<std::string>& args) {
    std::vector<std::string> all{"store", "--data-dir", dataDir().string()};
    all.insert(all.end(), args.begin(), args.end());
    return run(all);
  }
  RunResult run(const std::vector<std::string>& args) { return runAxle(args, dir_.path()); }

  // The state dump of the last sim (null when it wrote none).
  nlohmann::json state() const { return readJson(statePath()); }
  // The analytics events of the last sim, one object per line.
  std::vector<nlohmann::json> events() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(readText(eventsPath()));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // settings.json as JSON (null when there is none).
  nlohmann::json settings() const { return readJson(settingsPath()); }
  void writeSettings(std::string_view text) const { writeText(settingsPath(), text); }

  static nlohmann::json readJson(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return nullptr;
    return nlohmann::json::parse(readText(file), nullptr, false);
  }

 private:
  std::filesystem::path levels_;
  TempDir dir_;
  int scripts_ = 0;
};

// A fixture with one scenario and the steps most scenario tests take.
class ScenarioTest : public ::testing::Test {
 protected:
  // Stores an int setting through `axle store set`; a failure stops the test.
  void storeInt(const std::string& key, int value) {
    const RunResult r = s.store({"set", key, std::to_string(value)});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Runs `script` through `axle sim` and returns the state it leaves.
  nlohmann::json run(std::string_view script, const std::vector<std::string>& extra = {}) {
    const RunResult r = s.sim(script, extra);
    EXPECT_EQ(r.status, 0) << r.err;
    return s.state();
  }
  // A state the script dumped into the scenario's directory.
  nlohmann::json dumped(const std::string& name) const { return Scenario::readJson(s.dir() / name); }

  Scenario s;
};

// The dumped object at `path` ("HUD/start"), or nullptr.
inline const nlohmann::json* object(const nlohmann::json& state, std::string_view path) {
  if (!state.is_object() || !state.contains("objects")) return nullptr;
  for (const auto& o : state["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// The first dumped component of `type` on the object at `path`, or nullptr.
inline const nlohmann::json* component(const nlohmann::json& state, std::string_view path,
                                       std::string_view type) {
  const nlohmann::json* o = object(state, path);
  if (!o) return nullptr;
  for (const auto& c : (*o)["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// The dumped object at `path`; throws naming the path when the dump has none.
inline const nlohmann::json& objectAt(const nlohmann::json& state, std::string_view path) {
  const nlohmann::json* o = object(state, path);
  if (!o) throw std::runtime_error("no dumped object " + std::string(path));
  return *o;
}

inline bool activeAt(const nlohmann::json& state, std::string_view path) {
  return objectAt(state, path)["active"].get<bool>();
}

// The first dumped component of `type` at `path`; throws naming both when there is none.
inline nlohmann::json componentAt(const nlohmann::json& state, std::string_view path, std::string_view type) {
  const nlohmann::json* c = component(state, path, type);
  if (!c) throw std::runtime_error(std::string(path) + " has no dumped " + std::string(type));
  return *c;
}

inline nlohmann::json fieldsAt(const nlohmann::json& state, std::string_view path, std::string_view type) {
  return componentAt(state, path, type)["fields"];
}

// The fields of that component, or an empty object when it is missing (for checks that should
// fail on the value rather than stop the test).
inline const nlohmann::json& fieldsOf(const nlohmann::json& state, std::string_view path,
                                      std::string_view type) {
  static const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json* c = component(state, path, type);
  return c ? (*c)["fields"] : none;
}

inline std::string textAt(const nlohmann::json& state, std::string_view path) {
  return componentAt(state, path, "UiText")["text"].get<std::string>();
}

// The recorded events called `name`, in order.
inline std::vector<nlohmann::json> eventsNamed(const std::vector<nlohmann::json>& events,
                                               std::string_view name) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& e : events)
    if (e["event"] == name) out.push_back(e);
  return out;
}

// A digest of every object's path, activity and world position, for determinism checks.
inline std::uint64_t transformsHash(const nlohmann::json& state) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&](std::string_view s) {
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ull;
  };
  if (!state.is_object() || !state.contains("objects")) return 0;
  for (const auto& o : state["objects"]) {
    mix(o["path"].get<std::string>());
    mix(o["active"].dump());
    mix(o["position"].dump());
  }
  return h;
}

}  // namespace axle::test
