#include "app/sim_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/autopilot.h"
#include "app/picture.h"
#include "app/script_paths.h"
#include "app/session_script.h"
#include "app/usage_error.h"
#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/printable.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/store/atomic_file.h"
#include "engine/text_file.h"

namespace axle {

namespace {

// An empty message: the failure has been reported already.
int failWith(const std::string& message, int status = 1) {
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

bool readScript(const std::filesystem::path& file, SessionScript& script, std::string& error) {
  const TextFile text = readTextFile(file);
  if (!text.ok) {
    error = printable("axle sim: cannot read the script " + file.string() + ": " + text.why);
    return false;
  }
  return script.parse(text.text, file.string(), error);
}

bool screenshot(GameSession& session, const std::filesystem::path& file, std::string& error) {
  if (writePicture(session.engine(), file, kPictureWidth, kPictureHeight, error)) {
    std::printf("axle sim: wrote %s\n", file.string().c_str());
    return true;
  }
  error = "axle sim: --screenshot: " + error;
  return false;
}

// A recorded play starts where it started; options that say otherwise are a mistake.
bool replayFrom(const RecordedStart& start, const SimOptions& options, SessionOptions& session,
                std::string& error) {
  const std::string file = options.script.string();
  if (options.seedGiven && session.seed != start.seed)
    error = "--seed " + std::to_string(session.seed) + ": " + file + " was recorded with --seed " +
            std::to_string(start.seed) + " (leave --seed out to replay it)";
  else if (options.adsGiven && session.ads != start.ads)
    error = "--ads " + session.ads + ": " + file + " was recorded with --ads " + start.ads +
            " (leave --ads out to replay it)";
  else if (session.level && session.level != start.level)
    error = "--level " + std::to_string(session.level) + ": " + file + " was recorded " +
            (start.level ? "with --level " + std::to_string(start.level) : "on the stored level") +
            " (leave --level out to replay it)";
  if (!error.empty()) return false;
  session.seed = start.seed;
  session.ads = start.ads;
  session.level = start.level;
  session.replay = SessionOptions::Replay{file, start.levels, start.progress};
  return true;
}

// Opened without blocking: a FIFO nobody reads would hold the open for ever.
bool writeToStream(const std::filesystem::path& file, std::string_view text, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error = printable(file.string() + ": cannot write: " +
                      (err == ENXIO ? std::string("a FIFO that nothing reads") : std::strerror(err)));
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool written = writeAll(fd, text);
  const int err = errno;
  ::close(fd);
  if (written) return true;
  error = printable(file.string() + ": cannot write: " + std::strerror(err));
  return false;
}

// A run that ends the process leaves its session to the system: taking down the scene, Bullet's
// world and the parsed level files object by object was some 3 % of a warm start, and the
// system takes the memory back at once. The session stays reachable from here, so a leak
// checker does not count it.
struct LeftToTheSystem {
  std::unique_ptr<GameSession>& session;
  bool leave;
  ~LeftToTheSystem() {
    if (!leave) return;
    static auto* const kept = new std::vector<std::unique_ptr<GameSession>>;
    kept->push_back(std::move(session));
  }
};

}  // namespace

void sayWhenPastLastScene(const char* command, const Engine& engine) {
  if (!engine.pastLastScene()) return;
  std::printf(
      "axle %s: the last of the build list's %d scenes is played through at %.2f s; the run ends there\n",
      command, engine.sceneCount(), static_cast<double>(engine.time()));
}

bool writeJsonFile(const std::filesystem::path& file, const nlohmann::ordered_json& json,
                   std::string& error) {
  // A dump goes where it is asked to, into a folder that is there.
  std::error_code ec;
  if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
    error = printable(file.string() + ": cannot write: no directory " + file.parent_path().string());
    return false;
  }
  const std::string text = json.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  // A pipe or a device (--state /dev/stdout) is written to as it is; it has nothing to lose.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
    return writeToStream(file, text, error);
  // Atomic, so a failed write leaves the previous file (or none), never a truncated one.
  if (replaceFileAtomically(file, text, error)) return true;
  error = printable(error);
  return false;
}

int runSim(const SimOptions& options) {
  std::string error;
  SessionScript script;
  const bool scripted = !options.script.empty();
  if (scripted && options.autopilot)
    return usageError("sim", "--autopilot and --script both drive the pointer; give one of them");
  const std::optional<AutopilotSkill> skill = AutopilotSkill::parse(options.skill);
  if (!skill) return usageError("sim", "--skill: expected expert, beginner or a number from 0 to 1");
  // A broken script is refused before the session touches anything.
  if (scripted && !readScript(options.script, script, error)) return failWith(error);

  SessionOptions sessionOptions = options.session;
  // A recorded play replays on the clock it was recorded on: its own frame times.
  sessionOptions.headless = !script.recorded();
  if (script.start() && !replayFrom(*script.start(), options, sessionOptions, error))
    return usageError("sim", error);
  std::unique_ptr<GameSession> owned = std::make_unique<GameSession>();
  const LeftToTheSystem leaving{owned, options.endsProcess};
  GameSession& session = *owned;
  if (!session.open(sessionOptions, error)) {
    if (session.optionsRejected()) return usageError("sim", error);
    return failWith(error, session.levelsRejected() ? 2 : 1);
  }

  Engine& engine = session.engine();
  ScriptedPointer pointer;
  Autopilot autopilot(engine, *skill);
  if (options.autopilot)
    engine.setPointerSource(&autopilot);
  else
    engine.setPointerSource(&pointer);

  bool ok = true;
  if (scripted) {
    ScriptTarget target{
        engine, pointer, &session.events(),
        [&](std::string_view args, std::string& why) { return session.ads().scriptCommand(args, why); },
        [&](const std::filesystem::path& file, std::string& why) {
          std::filesystem::path allowed;
          return resolveScriptPath(options.script, session.dataDir(), file, allowed, why) &&
                 writeJsonFile(allowed, session.dump(), why);
        }};
    ok = script.run(target, error);
  }
  if (ok && (!scripted || options.secondsGiven)) {
    if (engine.frameCount() == 0) engine.runFrame();
    const float left = options.seconds - engine.time();
    if (left > 0) engine.runFor(left);
  }
  if (ok && !options.screenshot.empty()) ok = screenshot(session, options.screenshot, error);
  if (ok && !options.state.empty()) ok = writeJsonFile(options.state, session.dump(), error);
  const bool flushed = session.shutdown();
  if (!ok) return failWith(error);
  sayWhenPastLastScene("sim", engine);
  // The first scene was refused when it loaded (the engine has said why): a broken level, as
  // the start-up check would have found had a stale record not vouched for it.
  if (engine.activeSceneIndex() < 0 && !engine.loadError().empty()) return 2;
  return flushed ? 0 : 1;
}

}  // namespace axle
