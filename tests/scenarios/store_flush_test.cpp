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

// A run held in memory (the balance report's) starts as a first launch does and plays the same
// frames from the same stored level as one on the disk, and leaves its data directory alone.
TEST(StoreFlush, ARunInMemoryPlaysAsOneOnTheDiskAndWritesNothing) {
  TempDir dir;
  const auto play = [&](const std::filesystem::path& data, bool inMemory) {
    SessionOptions options;
    options.dataDir = data;
    options.levelsDir = std::filesystem::path(AXLE_SOURCE_DIR) / "levels";
    options.seed = 5;
    options.checkLevels = false;
    options.inMemory = inMemory;
    GameSession session;
    std::string error;
    EXPECT_TRUE(session.open(options, error)) << error;
    session.engine().settings().writeInt("currentlevel", 2);
    session.engine().settings().writeInt("gem", 40);
    session.engine().runFrames(90);
    nlohmann::ordered_json state = session.dump();
    session.shutdown();
    return state;
  };
  const nlohmann::ordered_json onDisk = play(dir / "disk", false), inMemory = play(dir / "memory", true);
  EXPECT_EQ(inMemory["scene"], 2) << "the stored level was reached from the first scene";
  EXPECT_EQ(inMemory, onDisk);
  EXPECT_TRUE(std::filesystem::exists(dir / "disk" / "settings.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "memory")) << "nothing made, nothing written";
}

}  // namespace
}  // namespace axle::test
