// A whole session script on the demo's two tiny scenes: the game session opened as `axle sim`
// opens it, the script parsed and run. Whatever the script says, the run ends, an error is one
// line naming the script, and a dump never lands outside the script's folder.
#include <cstdint>

#include "app/game_session.h"
#include "app/script_paths.h"
#include "app/session_script.h"
#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/sdk/local_ad_network.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& dir = fuzz::scratchDir("axle-fuzz-session");
  const auto script = dir / "scripts" / "s.txt";
  SessionScript parsed;
  std::string error;
  if (!parsed.parse(text, script.string(), error)) return 0;
  // A script may wait an hour of game time; a few seconds' worth keeps the runs many.
  using Kind = SessionScript::Command::Kind;
  for (const auto& c : parsed.commands()) {
    const bool timed = c.kind == Kind::Wait || c.kind == Kind::Frame;
    const bool limited = c.kind == Kind::Drag || c.kind >= Kind::UntilScene && c.kind <= Kind::UntilInactive;
    if ((timed && c.a > 5) || (limited && c.b > 5)) return 0;
  }
  std::filesystem::create_directories(script.parent_path());

  SessionOptions options;
  options.levelsDir = std::filesystem::path(AXLE_LEVELS_DIR) / "demo";
  options.dataDir = dir / "data";
  options.eventsFile = dir / "events.jsonl";
  options.headless = !parsed.recorded();
  options.checkLevels = false;
  GameSession session;
  fuzz::require(session.open(options, error), "the demo opens", error);
  Engine& engine = session.engine();
  ScriptedPointer pointer;
  engine.setPointerSource(&pointer);
  ScriptTarget target{
      engine, pointer, &session.events(),
      [&](std::string_view args, std::string& why) { return session.ads().scriptCommand(args, why); },
      [&](const std::filesystem::path& file, std::string& why) {
        std::filesystem::path allowed;
        if (!resolveScriptPath(script, session.dataDir(), file, allowed, why)) return false;
        const auto folder = std::filesystem::weakly_canonical(script.parent_path());
        fuzz::require(allowed.string().starts_with(folder.string() + "/"),
                      "a dump stays in the script's folder", allowed.string());
        return true;
      }};
  if (!parsed.run(target, error)) {
    fuzz::requireOneLine(error);
    fuzz::require(error.starts_with(script.string() + ":"), "an error names the script", error);
  }
  session.shutdown();
  return 0;
}
