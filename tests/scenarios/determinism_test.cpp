// The same seed, levels and script give the same run: every object's world position, activity
// and component state match between two runs. A different seed must change something where
// the scene uses randomness, so the comparison is not between constants.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

struct DeterminismCase {
  const char* name;
  std::filesystem::path levels;
  const char* script;
  bool seedMatters;
};

class Determinism : public ::testing::TestWithParam<DeterminismCase> {
 protected:
  nlohmann::json runWithSeed(const char* seed) {
    Scenario s(GetParam().levels);
    const auto run = s.sim(GetParam().script, {"--seed", seed});
    EXPECT_EQ(run.status, 0) << run.err;
    return s.state();
  }
};

TEST_P(Determinism, TwoRunsWithTheSameSeedMatch) {
  ASSERT_TRUE(std::filesystem::exists(GetParam().levels / "build.json"))
      << GetParam().levels << " has no build list";
  const auto a = runWithSeed("7");
  const auto b = runWithSeed("7");
  ASSERT_TRUE(a.is_object() && b.is_object());
  EXPECT_EQ(transformsHash(a), transformsHash(b));
  EXPECT_EQ(a["objects"], b["objects"]);
  EXPECT_EQ(a["frame"], b["frame"]);
  EXPECT_EQ(a["services"], b["services"]);
  if (GetParam().seedMatters) {
    EXPECT_NE(transformsHash(a), transformsHash(runWithSeed("8")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Determinism,
    ::testing::Values(DeterminismCase{"Demo", demoLevels(),
                                      "wait 0.7\ndrag 200 0.3\nuntil scene 1 2\nwait 0.8\n", true},
                      DeterminismCase{"FirstLevel", repoLevels(),
                                      "press startgame\ndrag 300 1\ndrag -500 1\nwait 2\n", false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace axle::test
