// The sparks of a playing particle effect, as a function of time.
#include "render/particle_burst.h"

#include <gtest/gtest.h>

#include <vector>

namespace axle {
namespace {

// Gathers what `forEachSpark` reports at one age, so that tests can count the sparks. Nothing is
// stepped from frame to frame: the age alone selects the moment.
std::vector<Spark> sparks(bool looping, float duration, float rate, float age) {
  std::vector<Spark> out;
  forEachSpark(looping, duration, rate, age, [&](const Spark& s) { out.push_back(s); });
  return out;
}

struct CountCase {
  const char* name;
  bool looping;
  float duration, rate, age;
  std::size_t expected;
};

class SparkCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SparkCount, SparksAliveAtAnAge) {
  const CountCase& c = GetParam();
  EXPECT_EQ(sparks(c.looping, c.duration, c.rate, c.age).size(), c.expected);
}

// At rate 10 a spark starts every 0.1 s from age 0, so age 0.35 has those of 0, 0.1, 0.2 and 0.3.
// At 0.85 the six left are sparks 3 to 8, aged 0.55 down to 0.05. A 0.3 s burst emits three and
// then stops, while a looping one carries on past its duration. Even a burst too short for a tenth
// of a spark shows one.
INSTANTIATE_TEST_SUITE_P(
    Effects, SparkCount,
    ::testing::Values(CountCase{"first_spark_at_once", false, 1, 10, 0, 1},
                      CountCase{"one_every_tenth", false, 1, 10, 0.35f, 4},
                      // After kSparkLife the oldest have died: sparks 0 to 3 of 0..8 at 0.85 s.
                      CountCase{"old_sparks_die", false, 1, 10, 0.85f, 6},
                      CountCase{"burst_stops_emitting", false, 0.3f, 10, 0.55f, 3},
                      CountCase{"short_burst_gives_one", false, 0.01f, 10, 0.1f, 1},
                      CountCase{"looping_keeps_going", true, 0.3f, 10, 100.05f, 6},
                      CountCase{"dense_effect_is_capped", true, 1, 1000, 5,
                                static_cast<std::size_t>(kMaxSparks)},
                      CountCase{"no_rate_no_sparks", true, 1, 0, 1, 0},
                      CountCase{"before_start_nothing", false, 1, 10, -0.1f, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Spark, RisesThenFallsShrinkingAndFading) {
  const Spark start = sparkAt(7, 0);
  // Sparks leave from the effect's own position, at full opacity.
  EXPECT_TRUE(approxEqual(start.offset, Vec3{}));
  EXPECT_FLOAT_EQ(start.alpha, 1);
  const Spark early = sparkAt(7, 0.1f);
  const Spark late = sparkAt(7, 0.55f);
  EXPECT_GT(early.offset.y, 0);
  // Height at 0.55 is compared with 0.3 rather than with zero: the spark must be falling by then,
  // wherever it ends up.
  EXPECT_LT(late.offset.y, sparkAt(7, 0.3f).offset.y);
  EXPECT_LT(late.size, early.size);
  EXPECT_LT(late.alpha, early.alpha);
  // The same spark looks the same on every play; neighbours fly apart.
  EXPECT_EQ(sparkAt(7, 0.2f).offset, sparkAt(7, 0.2f).offset);
  EXPECT_FALSE(approxEqual(sparkAt(8, 0.2f).offset, sparkAt(7, 0.2f).offset));
}

}  // namespace
}  // namespace axle
