// Progress reaches the disk at the end of the frame that changed it, not only at exit, so a
// crash or a killed process loses at most the frame in flight.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/engine.h"
#include "platform/settings_store.h"
#include "scenarios/temp_dir.h"

namespace axle::test {
namespace {

TEST(StoreFlush, AChangeIsOnDiskAtTheEndOfItsFrameBeforeAnyExit) {
  TempDir dir;
  SessionOptions options;
  options.dataDir = dir / "data";
  options.levelsDir = std::filesystem::path(AXLE_SOURCE_DIR) / "levels";
  GameSession session;
  std::string error;
  ASSERT_TRUE(session.open(options, error)) << error;
  session.engine().runFrames(3);
  const std::filesystem::path file = options.dataDir / "settings.json";
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";

  session.engine().settings().writeInt("gem", 321);
  session.engine().runFrame();
  const nlohmann::json stored = nlohmann::json::parse(readText(file));
  EXPECT_EQ(stored["gem"], 321) << stored.dump();
  session.shutdown();
}

}  // namespace
}  // namespace axle::test
