// The guards both cars' motion shares: the progress target and the ground-alignment target
// never give a NaN, whatever the level or the car's pose.
#include "car/car_motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace axle {
namespace {

bool finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(CarMotionTest, ProgressTargetIsTheClampedRatioOrTheNoTargetSentinel) {
  struct Case {
    float z, zf, expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0, 100, 0},
      {50, 100, 0.5f},
      {100, 100, 1},
      {130, 100, 1},               // past the finish
      {-5, 100, 0},                // behind the start line
      {10, 0, kNoProgressTarget},  // finish at z 0: infinite
      {0, 0, kNoProgressTarget},   // 0 / 0
      {std::nanf(""), 100, kNoProgressTarget},
      {10, inf, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(progressTarget(c.z, c.zf), c.expected) << c.z << " / " << c.zf;
  EXPECT_LT(kNoProgressTarget, 0.0f);
}

TEST(CarMotionTest, UpToNormalTurnsUpOntoTheNormalIncludingStraightDown) {
  const Vec3 normals[] = {{0, 1, 0},  {0, 1, 1},  {1, 2, 0}, {0.3f, -1, 0.2f},
                          {0, -1, 0}, {0, -3, 0}, {1, 0, 0}};
  for (Vec3 n : normals) {
    const Quat q = upToNormal(n);
    ASSERT_TRUE(finite(q));
    const Vec3 turned = q * Vec3::up();
    const Vec3 goal = normalized(n);
    EXPECT_NEAR(turned.x, goal.x, 1e-5f);
    EXPECT_NEAR(turned.y, goal.y, 1e-5f);
    EXPECT_NEAR(turned.z, goal.z, 1e-5f);
  }
  EXPECT_NEAR(angle(upToNormal({0, -1, 0}), Quat::angleAxis(180, Vec3::right())), 0.0f, 1e-3f);
}

TEST(CarMotionTest, AlignmentTargetIsNormalisedAndRefusesADegenerateGoal) {
  Quat out{9, 9, 9, 9};
  // A car turned half round about z over flat ground: (0, 0, 0, w ~ 0) has no length.
  EXPECT_FALSE(alignmentTarget(Quat::identity(), Quat{0, 0, 1, 0}, out));
  EXPECT_FALSE(alignmentTarget(Quat{0, 0, 0, 0}, Quat{0, 0, 0, 0}, out));
  EXPECT_FALSE(alignmentTarget(Quat{std::nanf(""), 0, 0, 1}, Quat::identity(), out));
  EXPECT_EQ(out, (Quat{9, 9, 9, 9}));  // left alone

  ASSERT_TRUE(alignmentTarget(Quat{0.2f, 0.5f, 0.4f, 0.7f}, Quat{0.1f, 0.3f, 0.6f, 0.4f}, out));
  const float len = std::sqrt(0.2f * 0.2f + 0.3f * 0.3f + 0.4f * 0.4f);
  EXPECT_NEAR(out.x, 0.2f / len, 1e-6f);
  EXPECT_NEAR(out.y, 0.3f / len, 1e-6f);
  EXPECT_EQ(out.z, 0.0f);
  EXPECT_NEAR(out.w, 0.4f / len, 1e-6f);
}

}  // namespace
}  // namespace axle
