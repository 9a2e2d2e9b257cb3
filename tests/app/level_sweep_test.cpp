// Every level, played by the computer player at three skills, comes to its end screen: a won run
// reaches the payout or the reward popup, a lost one the lose screen. A run that stalls anywhere
// (a car caught on a seam in the end bonus, a flow that never shows its panel) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/balance_report.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSkills[] = {"beginner", "0.5", "expert"};
constexpr int kSeeds = 16;

#ifdef AXLE_SANITIZED_BUILD
// The sanitizer build plays every fifth level at one skill a level: the whole sweep is the
// normal build's.
constexpr int kLevelStride = 5;
constexpr bool kAllSkills = false;
#else
constexpr int kLevelStride = 1;
constexpr bool kAllSkills = true;
#endif

TEST(LevelSweep, EveryLevelAtEverySkillComesToItsEndScreen) {
  const fs::path levels = fs::path(AXLE_SOURCE_DIR) / "levels";
  std::string error;
  const int count = countLevels(levels, error);
  ASSERT_GT(count, 0) << error;
  // The seeds turn over 1..16 from level to level and skill to skill, so each level meets
  // three of them and each seed comes up across the levels.
  std::vector<PlannedRun> plan;
  std::vector<const char*> skillOf;
  for (int level = 0; level < count; level += kLevelStride) {
    for (int k = 0; k < 3; ++k) {
      if (!kAllSkills && k != level / kLevelStride % 3) continue;
      const auto seed = static_cast<std::uint64_t>((3 * level + k) % kSeeds + 1);
      plan.push_back({level, seed, *AutopilotSkill::parse(kSkills[k])});
      skillOf.push_back(kSkills[k]);
    }
  }
  const int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  const std::vector<LevelRun> runs = playRuns(levels, plan, jobs);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const LevelRun& r = runs[k];
    SCOPED_TRACE("level " + std::to_string(r.level + 1) + ", skill " + skillOf[k] + ", seed " +
                 std::to_string(r.seed));
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.finished) << "the race was never decided";
    EXPECT_TRUE(r.ended) << (r.won ? "won, but no payout or reward popup" : "lost, but no lose screen");
  }
}

}  // namespace
}  // namespace axle
