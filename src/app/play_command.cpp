/*
 * Runs one game session in a window, from the option checks to the exit status. Pointer input
 * comes from the window or from the autopilot, and when a play is recorded the recorder sits
 * between that source and the loop. Ad closes reach the recorder through a wrapper around the ad
 * screen. The session opens before the window, and the recording and state dump are written after
 * the loop but before the session shuts down.
 */
#include "app/play_command.h"

#include <cstdio>

#include "app/autopilot.h"
#include "app/autopilot_ad_finger.h"
#include "app/game_session.h"
#include "app/play_recorder.h"
#include "app/session_script.h"
#include "app/sim_command.h"
#include "app/usage_error.h"
#include "engine/engine.h"
#include "engine/sdk/local_ad_network.h"
#include "render/game_window.h"
#include "render/local_ad_screen.h"
#include "render/window_loop.h"

namespace axle {

namespace {

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "axle play: %s\n", message.c_str());
  return status;
}

// The window's ad screen, telling the recorder when the player closes an ad.
class RecordedAdScreen final : public AdScreen {
 public:
  // Neither object is owned, so both must outlive this one. A null recorder means that closes are
  // only passed on.
  RecordedAdScreen(AdScreen& inner, PlayRecorder* recorder) : inner_(inner), recorder_(recorder) {}
  bool fullScreenAd(AdView& view) const override { return inner_.fullScreenAd(view); }
  void closeFullScreenAd(bool completed) override {
    if (recorder_) recorder_->adClosed(completed);
    inner_.closeFullScreenAd(completed);
  }
  bool bannerVisible() const override { return inner_.bannerVisible(); }

 private:
  AdScreen& inner_;
  PlayRecorder* recorder_;
};

}  // namespace

int runPlay(const PlayOptions& options) {
  if (!options.screenshot.empty() && options.seconds <= 0)
    return usageError("play", "--screenshot needs --seconds (how long to play before the picture)");
  if (options.width <= 0 || options.height <= 0) return fail(1, "the window size must be positive");
  const std::optional<AutopilotSkill> skill = AutopilotSkill::parse(options.skill);
  if (!skill) return usageError("play", "--skill: expected expert, beginner or a number from 0 to 1");
  // Before anything else, so a run without a display touches no stored progress.
  if (!GameWindow::displayAvailable()) return fail(1, GameWindow::kNoDisplay);

  GameSession session;
  SessionOptions sessionOptions;
  sessionOptions.dataDir = options.dataDir;
  sessionOptions.levelsDir = options.levelsDir;
  sessionOptions.seed = options.seed;
  sessionOptions.ads = options.ads;
  sessionOptions.level = options.level;
  sessionOptions.headless = false;
  sessionOptions.eventsFile = options.events;
  std::string error;
  if (!session.open(sessionOptions, error)) {
    // Rejected options give the usage status, refused levels 2 and other failures 1.
    if (session.optionsRejected()) return usageError("play", error);
    // The session's lines may be several (one per broken scene); print them as they are.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return session.levelsRejected() ? 2 : 1;
  }

  GameWindow window;
  WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.fitToWorkArea = true;
  if (!window.open(windowOptions, error)) {
    // The session is already open here, so it has to be shut down before this early return.
    session.shutdown();
    return fail(1, error);
  }
  Engine& engine = session.engine();
  Autopilot autopilot(engine, *skill);
  // The cast gives both branches a common type, so the result is a reference to one of the two
  // sources.
  PointerSource& source = options.autopilot ? static_cast<PointerSource&>(autopilot) : window.pointer();
  // Built even when nothing is recorded, but its sample() runs only if the loop is given the
  // recorder as its pointer below.
  PlayRecorder recorder(engine, source,
                        recordedStartText({options.seed, options.ads, options.level, session.levelsIdentity(),
                                           session.startProgress()}));
  const bool recording = !options.record.empty();
  LocalAdScreen localAds(session.ads());
  RecordedAdScreen ads(localAds, recording ? &recorder : nullptr);
  window.setAdScreen(&ads);

  LoopOptions loop;
  loop.seconds = options.seconds;
  loop.screenshot = options.screenshot.string();
  loop.pointer = recording ? &recorder : &source;
  // The finger gets the recording wrapper, not localAds, so a close it makes through the screen
  // lands in the script as well.
  AutopilotAdFinger finger(ads, skill->reaction);
  loop.beforeFrame = [&] {
    if (options.autopilot) finger.beforeFrame(engine.unscaledTime());
    if (options.beforeFrame) options.beforeFrame(window);
  };
  bool drawn = runWindowLoop(engine, window, loop, error);
  // The ad screen is declared after the window and so destroyed before it; the window must not
  // keep the pointer.
  window.setAdScreen(nullptr);
  // Each step runs only if the one before it succeeded, so `error` still holds the first failure's
  // message when it is printed.
  if (drawn && recording) drawn = recorder.save(options.record, error);
  if (drawn && !options.state.empty()) drawn = writeJsonFile(options.state, session.dump(), error);
  // Runs whether or not the drawing and writing succeeded. Its result decides the status only when
  // nothing earlier has failed.
  const bool stored = session.shutdown();
  if (!drawn) return fail(1, error);
  if (!options.screenshot.empty()) std::printf("axle play: wrote %s\n", options.screenshot.string().c_str());
  sayWhenPastLastScene("play", engine);
  // As `axle sim`: the first scene refused at load (the engine has said why) is a broken level.
  if (engine.activeSceneIndex() < 0 && !engine.loadError().empty()) return 2;
  return stored ? 0 : 1;
}

}  // namespace axle
