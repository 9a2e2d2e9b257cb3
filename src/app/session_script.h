// Session scripts: a scripted player for headless runs, one command per line.
//
//   wait S                  run S seconds of frames
//   tap X Y                 a finger's tap at canvas point X Y: the pointer down there for one
//                           frame (the engine presses what is on top there), then up for one
//   press OPERATION         a tap at the centre of the active, enabled button bound to the
//                           operation, e.g. `press startgame` (with several such buttons, the
//                           first in scene order that is on top at its centre); fails naming what
//                           is on top when something else would take the tap
//   drag DX S               pointer down at the canvas centre for one frame (a button drawn
//                           there takes the tap, as under a finger), then moved DX canvas
//                           pixels sideways, linearly over S seconds of frames, then up for one
//                           frame
//   pointer down X Y | pointer up | pointer move X Y
//                           change the pointer; the next frame samples it (a down on a button
//                           presses it, as the mouse does)
//   until scene N|event NAME|active NAME|inactive NAME [TIMEOUT]
//                           run frames until the condition holds (checked before the first
//                           frame and after each one); not holding after TIMEOUT seconds
//                           (default 30) is an error. `event NAME` waits for a report of NAME
//                           that no earlier `until event` has consumed; `active NAME` for an
//                           active object of that name, `inactive NAME` for there being none.
//   dump FILE               write the state dump to FILE
//   ads ARGS                hand ARGS to the local ad network (e.g. `ads rewarded close`)
//   frame DT [taken]        run one frame of DT seconds; `taken`: something drawn over the game
//                           (the ad overlay) took this frame's tap. A script with frame lines
//                           is a recorded play: it runs on its own frame times from its first
//                           line (no frame is run before it), the way `axle play --record`
//                           wrote it, so it replays exactly
//   recorded WHAT VALUE     what a recorded play started from (RecordedStart); only at the top
//
// Blank lines and lines starting with '#' are skipped. The whole script is checked before it
// runs; every error, at parse or at run time, is one line "FILE:LINE: message".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/settings_file.h"

namespace axle {

class Engine;
class World;
struct Vec2;
class RecordingAnalytics;
class ScriptedPointer;
class UiButton;

// The canvas point a finger would tap to press the button bound to `operation`: the centre of
// the first such active, enabled button that is on top there. False with why not.
bool buttonPressPoint(const World& world, const std::string& operation, Vec2& at, std::string& error);
// The same for buttons already found to be bound to the operation (active, enabled, in scene
// order): the centre of the first one on top there; false when none is.
bool pressPointAmong(const World& world, const std::vector<UiButton*>& candidates, Vec2& at);

// What a script acts on.
struct ScriptTarget {
  Engine& engine;
  ScriptedPointer& pointer;
  const RecordingAnalytics* events = nullptr;  // `until event` needs it
  std::function<bool(std::string_view args, std::string& error)> ads;
  std::function<bool(const std::filesystem::path& file, std::string& error)> dump;
};

// What a recorded play started from, written at its top by `axle play --record` so that its
// replay starts from the same place wherever it runs. Each line once, before any command:
//
//   recorded seed 7
//   recorded ads fill
//   recorded level 0                   the --level it was played with (0: the stored level)
//   recorded levels 3f0c2a1b9d8e7f60   the identity of its level files (levelFilesIdentity)
//   recorded progress {"gem": 120}     the stored progress at its start, as settings.json on one line
struct RecordedStart {
  std::uint64_t seed = 1;
  std::string ads = "fill";
  int level = 0;
  std::string levels;
  SettingsValues progress;
};

// The lines above for `start`, each ending in a line break.
std::string recordedStartText(const RecordedStart& start);

class SessionScript {
 public:
  static constexpr float kDefaultTimeout = 30.0f;
  // The longest wait, drag or timeout a script may ask for.
  static constexpr float kMaxSeconds = 3600.0f;

  // `name` is how error lines name the script (its file).
  bool parse(std::string_view text, std::string name, std::string& error);
  // Runs the commands; the first failure stops the script. A frame is run first when the
  // engine has not run one yet, so the first scene is there.
  bool run(ScriptTarget& target, std::string& error);
  // The script has frame lines: a recorded play, on its own clock.
  bool recorded() const;
  // What the recorded play started from; nullopt for a script without `recorded` lines (a
  // hand-written one, or a recording from before they were written).
  const std::optional<RecordedStart>& start() const { return start_; }

  struct Command {
    enum class Kind {
      Wait,
      Press,
      Tap,
      Drag,
      PointerDown,
      PointerUp,
      PointerMove,
      UntilScene,
      UntilEvent,
      UntilActive,
      UntilInactive,
      Dump,
      Ads,
      Frame
    };
    Kind kind = Kind::Wait;
    int line = 0;
    float a = 0, b = 0;  // seconds, coordinates, timeout: what the kind needs
    int scene = 0;       // the build index of `until scene`
    std::string text;    // operation, name, file or ad arguments
  };
  const std::vector<Command>& commands() const { return commands_; }

 private:
  bool execute(const Command& c, ScriptTarget& target, std::string& error);
  bool until(const Command& c, ScriptTarget& target, std::string& error);
  bool conditionHolds(const Command& c, ScriptTarget& target);

  bool parseRecorded(std::string_view line, int lineNo, std::string& error);

  std::string name_;
  std::vector<Command> commands_;
  std::optional<RecordedStart> start_;
  int startLines_ = 0;  // which `recorded` lines were seen, one bit each
  std::size_t eventCursor_ = 0;
};

}  // namespace axle
