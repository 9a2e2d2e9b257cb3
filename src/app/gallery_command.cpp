/*
 * Plays the game to a fixed list of moments and saves a PNG picture of each. The command first
 * opens one probe session, then takes the rows of the table in order, and each row gets a session
 * of its own. Within a row, control passes from the opening script to frames run until a condition
 * holds, then to an optional second script, a settling time and the picture. Input comes from
 * either the computer player or a scripted pointer, and both read the same engine. The first
 * failure ends the command, leaving the pictures already written in place.
 */
#include "app/gallery_command.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "app/autopilot.h"
#include "app/game_session.h"
#include "app/picture.h"
#include "app/session_script.h"
#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/local_haptics.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "shared/scene_names.h"
#include "world/cameramovement.h"

namespace axle {

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// Measured on the engine's clock from the end of the opening script: if that script ends at 0.5,
// the wait is given up at 90.5.
constexpr float kLongestWait = 90.0f;  // game seconds a moment may take to come

using Condition = std::function<bool(GameSession&)>;

struct Moment {
  const char* name;
  int level;
  // The computer player drives (it taps START itself); otherwise `script` runs first.
  bool autopilot;
  // Never null, since its first character is read to see whether there is anything to run; ""
  // means no script. The same holds for `then`.
  const char* script;
  Condition until;        // run frames until it holds; none: the script is all
  float settle;           // seconds more, for the moment to show
  const char* then = "";  // a script run once `until` holds, before the settle
};

bool activeNamed(GameSession& s, std::string_view name) { return s.engine().find(name) != nullptr; }

// The object must also be active through all its parents, so one that exists but is still switched
// off does not count.
bool activePath(GameSession& s, std::string_view path) {
  const SceneObject* o = s.engine().world().findPath(path);
  return o && o->activeInHierarchy();
}

int haptics(GameSession& s, HapticKind kind) { return s.haptics().played(kind); }

// Without a car this gives 0, so a test such as `carZ(s) > 95` stays false instead of failing.
float carZ(GameSession& s) {
  const SceneObject* car = s.engine().findWithTag(tags::kPlayer);
  return car ? car->transform().position().z : 0;
}

// Any state but "closed" counts, so the test still holds if the animator has moved on; a missing
// chest or animator counts as not opening.
bool chestOpening(GameSession& s) {
  const SceneObject* chest = s.engine().find(names::kChest);
  const Animator* a = chest ? chest->getComponent<Animator>() : nullptr;
  return a && a->currentState() != "closed";
}

// The distance is signed: with the chest at 300 it turns true once the car is past 230, and stays
// true beyond the chest.
bool nearChest(GameSession& s) {
  const SceneObject* chest = s.engine().find(names::kChest);
  return chest && chest->transform().position().z - carZ(s) < 70;
}

const Moment kMoments[] = {
    {"start_level01", 1, false, "wait 1", nullptr, 0},
    {"start_level10", 10, false, "wait 1", nullptr, 0},
    {"start_level25", 25, false, "wait 1", nullptr, 0},
    {"start_level50", 50, false, "wait 1", nullptr, 0},
    // Past the first gate: the next gate, a block and the rival ahead.
    {"race", 11, true, "", [](GameSession& s) { return carZ(s) > 95; }, 0},
    {"tire_plus1", 3, true, "", [](GameSession& s) { return haptics(s, HapticKind::SoftImpact) > 0; }, 0.1f},
    // Straight on: the tires in the middle, then the block in the middle costs one.
    {"block_minus1", 3, false, "wait 0.5\npress startgame",
     [](GameSession& s) { return haptics(s, HapticKind::RigidImpact) > 0; }, 0.06f},
    {"nitro", 8, true, "",
     [](GameSession& s) {
       const cameramovement* c = mainCameraMovement(s.engine());
       return c && c->nitro;
     },
     0.2f},
    {"speed_zone", 7, true, "", [](GameSession& s) { return s.haptics().continuousCalls() > 0; }, 0.5f},
    {"end_bonus", 1, true, "", nearChest, 0},
    {"chest_open", 1, true, "", chestOpening, 0.6f},
    // The gems fly to the counter once COLLECT is pressed.
    {"payout", 1, true, "", [](GameSession& s) { return activeNamed(s, names::kCollect); }, 0.25f,
     "wait 0.5\npress gemanim"},
    {"reward_popup", 10, true, "", [](GameSession& s) { return activeNamed(s, names::kRewardClaim); }, 0.5f},
    {"shop", 1, false, "wait 0.5\npress store\nwait 0.5", nullptr, 0},
    {"lose", 1, false, "wait 0.5\npress startgame",
     [](GameSession& s) { return activePath(s, "HUD/lose/title"); }, 0.6f},
    {"settings", 1, false, "wait 0.5\npress setting1\nwait 0.5", nullptr, 0},
};
// Compares only the counts, so a row added to one list alone stops the build, while differing
// names or order go unnoticed.
static_assert(std::size(kMoments) == std::size(kGalleryShots));

bool play(const Moment& m, const GalleryOptions& options, const std::filesystem::path& data,
          std::string& error) {
  SessionOptions so;
  so.levelsDir = options.levelsDir;
  so.dataDir = data;
  so.level = m.level;
  so.ads = "nofill";
  so.checkLevels = false;  // checked once before the first moment
  GameSession session;
  if (!session.open(so, error)) return false;
  Engine& engine = session.engine();
  ScriptedPointer pointer;
  Autopilot autopilot(engine, *AutopilotSkill::parse("expert"));
  engine.setPointerSource(m.autopilot ? static_cast<PointerSource*>(&autopilot) : &pointer);
  ScriptTarget target{
      engine, pointer, &session.events(),
      [&](std::string_view args, std::string& why) { return session.ads().scriptCommand(args, why); },
      nullptr};
  // Empty text succeeds without touching the engine; otherwise a parse error keeps the script from
  // running at all.
  const auto run = [&](const char* text) {
    SessionScript script;
    return !*text || (script.parse(text, m.name, error) && script.run(target, error));
  };
  bool ok = run(m.script);
  // A moment with an empty script has run no frame yet, so one is run before the condition is
  // first asked.
  if (ok && engine.frameCount() == 0) engine.runFrame();
  if (ok && m.until) {
    const float giveUp = engine.time() + kLongestWait;
    while (!m.until(session) && engine.time() < giveUp) engine.runFrame();
    // Asks the condition again, not the clock, so a moment that comes on the very last frame still
    // counts. Conditions must therefore be free of side effects.
    if (!m.until(session)) {
      error = std::string(m.name) + ": the moment did not come within " + std::to_string(int(kLongestWait)) +
              " s";
      ok = false;
    }
  }
  if (ok && *m.then) {
    // The computer player has done its part; the script's finger takes over.
    engine.setPointerSource(&pointer);
    ok = run(m.then);
  }
  if (ok && m.settle > 0) engine.runFor(m.settle);
  const std::filesystem::path file = options.out / (std::string(m.name) + ".png");
  // The picture needs the live scene, so it is written before the session shuts down.
  if (ok) ok = writePicture(engine, file, kWidth, kHeight, error);
  // Both pointer sources are locals of this function, so the engine lets go of them before they
  // are destroyed.
  engine.setPointerSource(nullptr);
  session.shutdown();
  if (ok) std::printf("axle gallery: wrote %s\n", file.string().c_str());
  return ok;
}

}  // namespace

int runGallery(const GalleryOptions& options) {
  // Only the presence of either variable is tested, before any folder is made.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "axle gallery: no display (set DISPLAY or run under xvfb-run)\n");
    return 1;
  }
  std::error_code ec;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(options.out, ec);
  if (ec) {
    std::fprintf(stderr, "axle gallery: cannot make %s: %s\n", options.out.string().c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::filesystem::path data = options.out / ".gallery-data";
  // Every level is checked once, by the first moment's session.
  bool checked = false;
  for (const Moment& m : kMoments) {
    std::string error;
    GalleryOptions one = options;
    // Runs on the first pass only, before any moment is played. The moments' own sessions switch
    // the level check off and rely on this one. Rejected levels give exit code 2, other failures
    // to open give 1.
    if (!checked) {
      SessionOptions probe;
      probe.levelsDir = options.levelsDir;
      probe.dataDir = data;
      probe.level = 1;
      GameSession session;
      if (!session.open(probe, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return session.levelsRejected() ? 2 : 1;
      }
      session.shutdown();
      checked = true;
    }
    if (!play(m, one, data, error)) {
      std::fprintf(stderr, "axle gallery: %s\n", error.c_str());
      std::filesystem::remove_all(data, ec);
      return 1;
    }
  }
  std::filesystem::remove_all(data, ec);
  return 0;
}

}  // namespace axle
