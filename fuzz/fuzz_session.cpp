// A whole session script on the demo's two tiny scenes, run as `axle sim --script` runs one:
// the engine with physics, the analytics record and the local ad network, the script parsed
// and run. Whatever the script says, the run ends, an error is one line naming the script, and
// a dump is never let outside the script's folder or into the data folder.
#include <cstdint>

#include "app/demo_components.h"
#include "app/script_paths.h"
#include "app/session_script.h"
#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "engine/physics/physics_components.h"
#include "engine/pointer_source.h"
#include "engine/scenefile/component_registry.h"
#include "engine/scenefile/scene_library.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/sdk/recording_analytics.h"
#include "fuzz_input.h"

namespace {

axle::SceneLibrary& demo() {
  static axle::SceneLibrary* const library = [] {
    auto* registry = new axle::ComponentRegistry;
    registry->registerBuiltins();
    axle::registerPhysicsComponents(*registry);
    axle::registerDemoComponents(*registry);
    auto* made = new axle::SceneLibrary(*registry);
    std::string error;
    axle::fuzz::require(made->open(std::filesystem::path(AXLE_LEVELS_DIR) / "demo", error), "the demo opens",
                        error);
    return made;
  }();
  return *library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace axle;
  using Kind = SessionScript::Command::Kind;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto& dir = fuzz::scratchDir("axle-fuzz-session");
  const auto script = dir / "scripts" / "s.txt";
  const auto dataDir = dir / "scripts" / "data";
  SessionScript parsed;
  std::string error;
  if (!parsed.parse(text, script.string(), error)) return 0;
  // A script may wait an hour of game time; a few seconds' worth keeps the runs many.
  for (const auto& c : parsed.commands()) {
    const bool timed = c.kind == Kind::Wait || c.kind == Kind::Frame;
    const bool limited =
        c.kind == Kind::Drag || (c.kind >= Kind::UntilScene && c.kind <= Kind::UntilInactive);
    if ((timed && c.a > 5) || (limited && c.b > 5)) return 0;
  }
  std::filesystem::create_directories(dataDir);

  BulletPhysics physics;
  Engine engine(EngineOptions{.headless = !parsed.recorded()});
  RecordingAnalytics events(&engine);
  LocalAdTiming timing;
  timing.autoClose = !parsed.recorded();  // as a headless run of the game has it
  LocalAdNetwork ads(engine, AdMode{}, timing);
  ScriptedPointer pointer;
  engine.setSceneProvider(&demo());
  engine.setPhysics(&physics);
  engine.setAnalytics(&events);
  engine.setAds(&ads);
  engine.setPointerSource(&pointer);
  engine.setCover([&ads] { return ads.fullScreenAdUp(); });
  engine.start(0);
  ScriptTarget target{engine, pointer, &events,
                      [&](std::string_view args, std::string& why) { return ads.scriptCommand(args, why); },
                      [&](const std::filesystem::path& file, std::string& why) {
                        std::filesystem::path allowed;
                        if (!resolveScriptPath(script, dataDir, file, allowed, why)) return false;
                        const auto folder = std::filesystem::weakly_canonical(script.parent_path());
                        fuzz::require(allowed.string().starts_with(folder.string() + "/") &&
                                          !allowed.string().starts_with(dataDir.string() + "/"),
                                      "a dump stays in the script's folder, out of the data folder",
                                      allowed.string());
                        return true;
                      }};
  if (!parsed.run(target, error)) {
    fuzz::requireOneLine(error);
    fuzz::require(error.starts_with(script.string() + ":"), "an error names the script", error);
  }
  return 0;
}
