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
//
// Blank lines and lines starting with '#' are skipped. The whole script is checked before it
// runs; every error, at parse or at run time, is one line "FILE:LINE: message".
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

  std::string name_;
  std::vector<Command> commands_;
  std::size_t eventCursor_ = 0;
};

}  // namespace axle
