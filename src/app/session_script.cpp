/*
 * Reads a session script into a list of commands, then plays that list against an engine and a
 * scripted pointer. Parsing comes first and is all or nothing: each line becomes a command or one
 * item of the recorded start, and a bad line empties both. Running takes the commands in order;
 * the ones that take time advance the engine's frames, so what one command leaves behind, such as
 * a held pointer, is what the next one meets. The inner helpers return messages without a place,
 * and the outer methods put the script's name and line in front. Waits for events share a cursor
 * that only parsing resets.
 */
#include "app/session_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/printable.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/recording_analytics.h"
#include "engine/ui_taps.h"
#include "platform/pointer.h"
#include "platform/time_gates.h"
#include "platform/ui_button.h"

namespace axle {

namespace {

using Kind = SessionScript::Command::Kind;

// There is no quoting: "press start game" gives three words, so count(2) refuses it.
std::vector<std::string> words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The same white space as words() splits on, so a line trimmed to nothing has no words.
constexpr const char* kSpace = " \t\n\v\f\r";

// The result is a view into `s`, whose text must outlive it. For " ab " begin is 1 and end is 2,
// so the length is 2.
std::string_view trim(std::string_view s) {
  const auto begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

// The whole word has to be a number: "1.5s" stops at the "s" and is refused. from_chars also reads
// "inf" and "nan", which isfinite() turns away. `out` may have been written even when the result
// is false.
bool number(const std::string& word, float& out) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc{} && ptr == end && std::isfinite(out);
}

// Parses one non-comment line into `c`; false with the message (without FILE:LINE).
class LineParser {
 public:
  LineParser(std::string_view line, SessionScript::Command& c) : line_(line), w_(words(line)), c_(c) {}

  // In each chain count() comes first, because the checks after it index w_ without looking at its
  // size. A failure may leave `c_` half filled; the caller then drops it.
  bool parse(std::string& error) {
    if (w_.empty()) return fail("expected a command", error);
    const std::string& verb = w_[0];
    if (verb == "wait") return count(2, error) && seconds(1, c_.a, error) && set(Kind::Wait);
    if (verb == "press") return count(2, error) && text(1) && set(Kind::Press);
    if (verb == "tap")
      return count(3, error) && coordinate(1, c_.a, error) && coordinate(2, c_.b, error) && set(Kind::Tap);
    if (verb == "drag")
      return count(3, error) && coordinate(1, c_.a, error) && seconds(2, c_.b, error) && set(Kind::Drag);
    if (verb == "pointer") return pointer(error);
    if (verb == "frame") return frame(error);
    if (verb == "until") return until(error);
    if (verb == "dump") return count(2, error) && text(1) && set(Kind::Dump);
    if (verb == "ads") {
      // The arguments are cut from the raw line, not joined from the words, so the spacing inside
      // them is kept. The line's first word is "ads", so three characters are there to skip.
      c_.text = std::string(trim(trim(line_).substr(3)));
      if (c_.text.empty())
        return fail("ads: expected what the ad network should do, e.g. \"ads rewarded close\"", error);
      return set(Kind::Ads);
    }
    return fail("unknown command \"" + verb +
                    "\" (expected wait, tap, press, drag, pointer, until, dump, ads or frame)",
                error);
  }

 private:
  // "taken" is kept as the command's text, and execute() only asks whether that text is empty. A
  // DT of 0 is accepted here.
  bool frame(std::string& error) {
    if (w_.size() < 2 || w_.size() > 3 || (w_.size() == 3 && w_[2] != "taken"))
      return fail("frame: expected \"frame DT\" or \"frame DT taken\"", error);
    if (!seconds(1, c_.a, error)) return false;
    if (w_.size() == 3) c_.text = w_[2];
    return set(Kind::Frame);
  }

  bool pointer(std::string& error) {
    const std::string what = w_.size() > 1 ? w_[1] : "";
    // The counts include the verb: "pointer up" is 2 words, "pointer down 10 20" is 4.
    if (what == "up") return count(2, error) && set(Kind::PointerUp);
    if (what == "down" || what == "move")
      return count(4, error) && coordinate(2, c_.a, error) && coordinate(3, c_.b, error) &&
             set(what == "down" ? Kind::PointerDown : Kind::PointerMove);
    return fail("pointer: expected \"pointer down X Y\", \"pointer up\" or \"pointer move X Y\"", error);
  }

  bool until(std::string& error) {
    if (w_.size() < 3 || w_.size() > 4)
      return fail("until: expected \"until scene N|event NAME|active NAME|inactive NAME [TIMEOUT]\"", error);
    const std::string& what = w_[1];
    // The default stands unless a fourth word overwrites it.
    c_.b = SessionScript::kDefaultTimeout;
    // seconds() lets 0 through, so the timeout is checked again here. The message below replaces
    // the one seconds() wrote, so both cases read the same.
    if (w_.size() == 4 && (!seconds(3, c_.b, error) || c_.b <= 0))
      return fail("until: the timeout must be a positive number of seconds up to " + kMaxShown + ", got \"" +
                      w_[3] + "\"",
                  error);
    if (what == "scene") {
      int index = -1;
      // An int is read so that "-1" parses and is then refused by the sign check; "2a" fails
      // because the parse stops before the end of the word.
      const auto [ptr, ec] = std::from_chars(w_[2].data(), w_[2].data() + w_[2].size(), index);
      if (ec != std::errc{} || ptr != w_[2].data() + w_[2].size() || index < 0)
        return fail("until scene: expected a build index, got \"" + w_[2] + "\"", error);
      c_.scene = index;
      return set(Kind::UntilScene);
    }
    // Word 2 exists, as the size was checked above. The text is set before the condition's name is
    // known, which does not matter because a failed command is thrown away.
    text(2);
    if (what == "event") return set(Kind::UntilEvent);
    if (what == "active") return set(Kind::UntilActive);
    if (what == "inactive") return set(Kind::UntilInactive);
    return fail("until: expected scene, event, active or inactive, got \"" + what + "\"", error);
  }

  bool count(std::size_t n, std::string& error) {
    if (w_.size() == n) return true;
    return fail(w_[0] + ": expected \"" + usage(w_[0]) + "\"", error);
  }
  // Only verbs that call count() need a usage here; what is left at the end is "pointer".
  static std::string usage(const std::string& verb) {
    if (verb == "wait") return "wait S";
    if (verb == "press") return "press OPERATION";
    if (verb == "tap") return "tap X Y";
    if (verb == "drag") return "drag DX S";
    if (verb == "dump") return "dump FILE";
    return "pointer down X Y | pointer up | pointer move X Y";
  }
  // Bounded, so a script cannot ask for a run that never ends.
  bool seconds(std::size_t i, float& out, std::string& error) {
    if (number(w_[i], out) && out >= 0 && out <= SessionScript::kMaxSeconds) return true;
    return fail(w_[0] + ": expected seconds (a number from 0 to " + kMaxShown + "), got \"" + w_[i] + "\"",
                error);
  }
  bool coordinate(std::size_t i, float& out, std::string& error) {
    // No range is checked: a point off the canvas is accepted, and so is a negative DX, which
    // drags to the left.
    if (number(w_[i], out)) return true;
    return fail(w_[0] + ": expected a number of canvas pixels, got \"" + w_[i] + "\"", error);
  }
  // Like set(), returns true whatever happens, so that it can stand in the && chains of parse().
  bool text(std::size_t i) {
    c_.text = w_[i];
    return true;
  }
  bool set(Kind kind) {
    c_.kind = kind;
    return true;
  }
  // Returns false so that a caller can report and leave in one return statement.
  static bool fail(std::string message, std::string& error) {
    error = std::move(message);
    return false;
  }

  // The cast to int makes this "3600"; to_string() of the float would give "3600.000000".
  inline static const std::string kMaxShown = std::to_string(static_cast<int>(SessionScript::kMaxSeconds));

  // A view into the text given to SessionScript::parse(); the parser must not outlive that text.
  std::string_view line_;
  std::vector<std::string> w_;
  SessionScript::Command& c_;
};

Vec2 centreOf(const UiButton& button) {
  const Rect r = button.canvasRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The edges count as on the canvas.
bool onCanvas(Vec2 p) { return p.x >= 0 && p.x <= kCanvasWidth && p.y >= 0 && p.y <= kCanvasHeight; }

std::string pointText(Vec2 p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

// Down for one frame, up for one: the engine presses what is on top in the first.
bool tap(ScriptTarget& target, Vec2 at, const std::string& command, std::string& error) {
  // The pointer keeps its state between commands, so an earlier "pointer down" may still hold.
  // This is checked before anything changes or a frame runs.
  if (target.pointer.isDown()) {
    error = command + ": the pointer is already down (\"pointer up\" first)";
    return false;
  }
  target.pointer.down(at);
  target.engine.runFixedFrame();
  // The release gets a frame of its own, so that the engine samples it before a following command
  // can put the pointer down again.
  target.pointer.up();
  target.engine.runFixedFrame();
  return true;
}

// Called for the four until kinds only, so the default is UntilInactive.
const char* untilWhat(Kind kind) {
  switch (kind) {
    case Kind::UntilScene:
      return "scene";
    case Kind::UntilEvent:
      return "event";
    case Kind::UntilActive:
      return "active";
    default:
      return "inactive";
  }
}

}  // namespace

// The canvas point a finger would tap to press the button bound to `operation`: the centre of
// the first such active, enabled button that is on top there. False with why not.
bool pressPointAmong(const World& world, const std::vector<UiButton*>& candidates, Vec2& at) {
  for (UiButton* b : candidates) {
    // Written for every candidate tried: when none is on top, `at` is left at the centre of the
    // last one.
    at = centreOf(*b);
    if (onCanvas(at) && uiHitAt(world, at).button == b) return true;
  }
  return false;
}

// Collects the bound buttons in scene order, lets pressPointAmong() choose, and only when that
// fails works out the reason. With several candidates the message speaks of the first alone.
bool buttonPressPoint(const World& world, const std::string& operation, Vec2& at, std::string& error) {
  std::vector<UiButton*> candidates;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
      auto* b = dynamic_cast<UiButton*>(c.get());
      if (b && b->operation == operation && b->isActiveAndEnabled() && b->bound()) candidates.push_back(b);
    }
  });
  if (candidates.empty()) {
    error = "press " + operation + ": no active, enabled button is bound to \"" + operation + "\"";
    return false;
  }
  if (pressPointAmong(world, candidates, at)) return true;
  const UiButton& first = *candidates.front();
  // Computed again because pressPointAmong() left the centre of the last candidate here.
  at = centreOf(first);
  const std::string where = "the button \"" + first.object().path() + "\" at " + pointText(at);
  if (!onCanvas(at)) {
    error = "press " + operation + ": " + where + " is off the canvas";
  } else {
    const UiElement* top = uiHitAt(world, at).top;
    error = "press " + operation + ": " + where + " is covered by " + (top ? describeUi(*top) : "nothing");
  }
  return false;
}

// Writes what startItem() reads back, so the two must change together. The progress has to fit on
// one line, because parse() takes the script line by line.
std::string recordedStartText(const RecordedStart& start) {
  // The settings text has line breaks (and indents) only between its items, its keys being
  // escaped JSON strings: joined, it is one line of the same JSON.
  std::string progress;
  const std::string text = encodeSettings(start.progress);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      progress += text[i];
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    // The line break and its indent are dropped, and one space is put back after a comma: an item
    // ending in "120," is followed by a space and the next key, while an opening brace is followed
    // directly by its first key.
    if (progress.ends_with(',')) progress += ' ';
  }
  return "recorded seed " + std::to_string(start.seed) + "\nrecorded ads " + start.ads + "\nrecorded level " +
         std::to_string(start.level) + "\nrecorded levels " + start.levels + "\nrecorded progress " +
         progress + "\n";
}

namespace {

// An item's position is its bit in startLines_ and kRequiredItems: seed is bit 0, level bit 2,
// progress bit 4. Reordering or adding items means changing the mask too.
constexpr const char* kStartItems[] = {"seed", "ads", "level", "levels", "progress"};
constexpr int kRequiredItems = 0b11011;  // every one but level

// Expects `what` to be one of kStartItems; whatever is not matched by name is read as the
// progress. `start` may be changed even on failure, after which parse() discards it.
bool startItem(std::string_view what, std::string_view value, RecordedStart& start, std::string& why) {
  const std::string text(value);
  if (what == "seed") {
    // from_chars reads no minus sign into an unsigned type and reports a value past 64 bits as out
    // of range, so both are refused instead of wrapping round.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), start.seed);
    if (ec == std::errc{} && !text.empty() && ptr == text.data() + text.size()) return true;
    why = "expected a whole number from 0 to 18446744073709551615, got \"" + text + "\"";
    return false;
  }
  if (what == "ads") {
    start.ads = text;
    if (AdMode::parse(text)) return true;
    why = "expected fill, nofill, fail or close, got \"" + text + "\"";
    return false;
  }
  if (what == "level") {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), start.level);
    if (ec == std::errc{} && !text.empty() && ptr == text.data() + text.size() && start.level >= 0)
      return true;
    why = "expected a level number (0: the stored level), got \"" + text + "\"";
    return false;
  }
  if (what == "levels") {
    start.levels = text;
    // Lower case only: "3F" in place of "3f" is refused.
    if (text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos) return true;
    why = "expected 16 hex digits, got \"" + text + "\"";
    return false;
  }
  return decodeSettings(text, start.progress, why);
}

}  // namespace

bool SessionScript::parseRecorded(std::string_view line, int lineNo, std::string& error) {
  // The caller has found "recorded" to be the first word of a trimmed line, so the line starts
  // with it.
  const std::string_view rest = trim(line.substr(std::string_view("recorded").size()));
  const std::string_view what = rest.substr(0, rest.find_first_of(kSpace));
  // The value is all that follows the item's name, inner spaces included: from `recorded progress
  // {"gem": 120}` comes `{"gem": 120}`.
  const std::string_view value = trim(rest.substr(what.size()));
  const auto item = std::find(std::begin(kStartItems), std::end(kStartItems), what);
  std::string why;
  if (item == std::end(kStartItems)) {
    why = "recorded: expected seed, ads, level, levels or progress, got \"" + std::string(what) + "\"";
  } else if (!commands_.empty()) {
    why = "recorded: the lines of what the play started from come before its commands";
  } else if (const int bit = 1 << (item - std::begin(kStartItems)); startLines_ & bit) {
    why = "recorded " + std::string(what) + ": given twice";
  } else {
    startLines_ |= bit;
    // Made by the first known item, so start() stays empty for a script without such lines.
    if (!start_) start_.emplace();
    if (startItem(what, value, *start_, why)) return true;
    why = "recorded " + std::string(what) + ": " + why;
  }
  error = printable(name_ + ":" + std::to_string(lineNo) + ": " + why);
  return false;
}

// Every field is reset first, so one object can parse several scripts in turn. After a failure
// there are no commands and no start.
bool SessionScript::parse(std::string_view text, std::string name, std::string& error) {
  name_ = std::move(name);
  commands_.clear();
  start_.reset();
  startLines_ = 0;
  eventCursor_ = 0;
  int firstStartLine = 0;
  int lineNo = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Trimming also takes the "\r" of a CRLF line ending.
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    // Skipped lines have been counted already, so error lines match the file. A '#' later in a
    // line is not a comment: "tap 1 2 # x" has too many words.
    if (line.empty() || line.front() == '#') continue;
    if (words(line).front() == "recorded") {
      // Lines are counted from 1, so 0 means none seen yet.
      if (!firstStartLine) firstStartLine = lineNo;
      if (parseRecorded(line, lineNo, error)) continue;
      commands_.clear();
      start_.reset();
      return false;
    }
    Command c;
    c.line = lineNo;
    std::string why;
    if (!LineParser(line, c).parse(why)) {
      error = printable(name_ + ":" + std::to_string(lineNo) + ": " + why);
      commands_.clear();
      start_.reset();
      return false;
    }
    commands_.push_back(std::move(c));
  }
  // With seed, ads and progress seen the bits are 0b10011, which differs from 0b11011 by bit 3, so
  // "levels" is reported missing. A missing level is allowed and stays at 0, the stored level.
  if (start_ && (startLines_ & kRequiredItems) != kRequiredItems) {
    for (int i = 0; i < static_cast<int>(std::size(kStartItems)); ++i) {
      // Finds the first required item that is missing; the error points at the first recorded
      // line, as the absent one has no number.
      if (!(kRequiredItems & (1 << i)) || (startLines_ & (1 << i))) continue;
      error = printable(name_ + ":" + std::to_string(firstStartLine) + ": recorded: no \"recorded " +
                        kStartItems[i] + "\" line");
      break;
    }
    commands_.clear();
    start_.reset();
    return false;
  }
  return true;
}

bool SessionScript::recorded() const {
  return std::any_of(commands_.begin(), commands_.end(),
                     [](const Command& c) { return c.kind == Kind::Frame; });
}

bool SessionScript::run(ScriptTarget& target, std::string& error) {
  // A recorded play brings all its frames itself; one more in front would shift everything after
  // it.
  if (target.engine.frameCount() == 0 && !recorded()) target.engine.runFixedFrame();
  for (const Command& c : commands_) {
    // The game has nothing more to play: the run ends here, as a recorded play did.
    if (target.engine.pastLastScene()) return true;
    std::string why;
    if (!execute(c, target, why)) {
      error = printable(name_ + ":" + std::to_string(c.line) + ": " + why);
      return false;
    }
  }
  return true;
}

// Returns false only with `error` filled in. The default takes the four until kinds, so a new kind
// needs its own case here.
bool SessionScript::execute(const Command& c, ScriptTarget& target, std::string& error) {
  Engine& engine = target.engine;
  switch (c.kind) {
    case Kind::Wait:
      engine.runFor(c.a);
      return true;
    case Kind::Press: {
      Vec2 at;
      // No tap is made when no point was found; the error then comes from buttonPressPoint().
      return buttonPressPoint(engine.world(), c.text, at, error) && tap(target, at, "press " + c.text, error);
    }
    case Kind::Tap:
      return tap(target, {c.a, c.b}, "tap", error);
    case Kind::Drag: {
      const Vec2 centre{kCanvasWidth / 2, kCanvasHeight / 2};
      target.pointer.down(centre);
      engine.runFixedFrame();
      // At least one frame, so "drag 100 0" still moves the full distance in a single step. With a
      // fixed frame of 1/60 s, 0.5 s gives 30 steps.
      const long frames = std::max(1L, std::lround(c.b / engine.fixedFrame()));
      for (long k = 1; k <= frames; ++k) {
        // Each position is worked out from the centre, not from the one before, so rounding does
        // not add up, and the last step (k equal to frames) lands on the full DX.
        target.pointer.move({centre.x + c.a * static_cast<float>(k) / static_cast<float>(frames), centre.y});
        engine.runFixedFrame();
      }
      target.pointer.up();
      engine.runFixedFrame();
      return true;
    }
    case Kind::Frame:
      // Has to come before the frame is run, since it is this frame's tap that was taken.
      if (!c.text.empty()) target.pointer.takeNextTap();
      engine.runFrame(c.a);
      return true;
    case Kind::PointerDown:
      target.pointer.down({c.a, c.b});
      return true;
    case Kind::PointerUp:
      target.pointer.up();
      return true;
    case Kind::PointerMove:
      target.pointer.move({c.a, c.b});
      return true;
    case Kind::Dump:
      // Calling an empty std::function would throw, so a run without this hook gets an error line
      // instead; the same goes for ads below.
      if (!target.dump) {
        error = "dump: this run cannot write state dumps";
        return false;
      }
      return target.dump(c.text, error);
    case Kind::Ads:
      if (!target.ads) {
        error = "ads: this run has no local ad network";
        return false;
      }
      return target.ads(c.text, error);
    default:
      return until(c, target, error);
  }
}

bool SessionScript::until(const Command& c, ScriptTarget& target, std::string& error) {
  // conditionHolds() dereferences target.events without a check of its own, so this test must come
  // first.
  if (c.kind == Kind::UntilEvent && !target.events) {
    error = "until event: this run records no analytics";
    return false;
  }
  Engine& engine = target.engine;
  const float start = engine.time();
  // The condition is tested before the two ways of giving up, so one that comes true on the last
  // frame still counts.
  while (!conditionHolds(c, target)) {
    if (engine.pastLastScene()) {
      error = std::string("until ") + untilWhat(c.kind) +
              ": the game went past the last scene of the build list (" +
              std::to_string(engine.sceneCount()) + " scenes) first";
      return false;
    }
    // A 2 s timeout gives up after 120 frames, not 121.
    if (waitIsOver(engine.time(), start, c.b)) {
      const std::string what = c.kind == Kind::UntilScene ? std::to_string(c.scene) : c.text;
      std::ostringstream message;
      message << "until " << untilWhat(c.kind) << " " << what << ": not reached within " << c.b
              << " s (scene " << engine.activeSceneIndex() << ", time " << engine.time() << ")";
      error = message.str();
      // A scene that failed to load can be why the condition never held, so its error is added.
      if (!engine.loadError().empty()) error += "; last scene load failed: " + engine.loadError();
      return false;
    }
    engine.runFixedFrame();
  }
  return true;
}

// Not a pure test: for an event a match moves eventCursor_, so asking twice would consume two
// reports.
bool SessionScript::conditionHolds(const Command& c, ScriptTarget& target) {
  Engine& engine = target.engine;
  switch (c.kind) {
    case Kind::UntilScene:
      return engine.activeSceneIndex() == c.scene;
    case Kind::UntilActive:
      return engine.find(c.text) != nullptr;
    case Kind::UntilInactive:
      return engine.find(c.text) == nullptr;
    default: {
      const auto& events = target.events->events();
      for (std::size_t i = eventCursor_; i < events.size(); ++i) {
        if (events[i].event != c.text) continue;
        // Moves past the match and all reports before it, whatever their names. With reports B, A,
        // B, waiting for A sets the cursor to 2, and a following wait for B takes the last one,
        // not the first.
        eventCursor_ = i + 1;
        return true;
      }
      return false;
    }
  }
}

}  // namespace axle
