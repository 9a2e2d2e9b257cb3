// Session scripts: parsing any text gives either a one-line error naming the script and a line,
// or commands whose numbers are in range (so running them ends) and a recorded start that is
// written back as it was read.
#include <cmath>
#include <cstdint>

#include "app/session_script.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  using Kind = SessionScript::Command::Kind;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SessionScript script;
  std::string error;
  if (!script.parse(text, "fuzz.txt", error)) {
    fuzz::requireOneLine(error);
    fuzz::require(error.starts_with("fuzz.txt:"), "an error names the script", error);
    fuzz::require(script.commands().empty(), "a refused script keeps no command");
    return 0;
  }
  // What a recording started from is written back as the same lines.
  if (const auto& start = script.start()) {
    SessionScript again;
    fuzz::require(again.parse(recordedStartText(*start), "again", error), "a recorded start is written back",
                  error);
    fuzz::require(again.start() && again.start()->seed == start->seed && again.start()->ads == start->ads &&
                      again.start()->level == start->level && again.start()->levels == start->levels &&
                      again.start()->progress == start->progress,
                  "a recorded start reads back as it was");
  }
  auto seconds = [](float s) { return std::isfinite(s) && s >= 0 && s <= SessionScript::kMaxSeconds; };
  for (const auto& c : script.commands()) {
    fuzz::require(c.line >= 1, "every command has its line");
    switch (c.kind) {
      case Kind::Wait:
        fuzz::require(seconds(c.a), "a wait ends");
        break;
      case Kind::Drag:
        fuzz::require(std::isfinite(c.a) && seconds(c.b), "a drag ends");
        break;
      case Kind::UntilScene:
      case Kind::UntilEvent:
      case Kind::UntilActive:
      case Kind::UntilInactive:
        fuzz::require(seconds(c.b) && c.b > 0, "an until gives up");
        fuzz::require(c.kind != Kind::UntilScene || c.scene >= 0, "a scene index is a build index");
        break;
      case Kind::PointerDown:
      case Kind::PointerMove:
        fuzz::require(std::isfinite(c.a) && std::isfinite(c.b), "a pointer is somewhere");
        break;
      default:
        break;
    }
  }
  return 0;
}
