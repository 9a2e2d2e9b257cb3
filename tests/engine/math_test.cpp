/*
 * Pins down the numeric behaviour of the motion helpers and of Quat: stepping toward a target,
 * blending by a clamped share, comparing vectors within a tolerance, and converting between Euler
 * degrees and rotations. The tests share no state and call the functions directly. Two rotations
 * are compared by the angle between them, since different Euler triples can describe the same
 * turn.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

TEST(Motion, ApproachLandsExactlyAndNeverOvershoots) {
  EXPECT_EQ(approach(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_EQ(approach(0.9f, 1.0f, 0.3f), 1.0f);
  EXPECT_EQ(approach(1.0f, -1.0f, 0.5f), 0.5f);
  const Vec3 target{1, 2, 3};
  Vec3 p{};
  // The target is sqrt(14), about 3.74, away, so steps of 0.37 arrive on the 11th; the bound of
  // 100 stops a loop that never lands.
  for (int i = 0; i < 100 && !(p == target); ++i) p = approach(p, target, 0.37f);
  EXPECT_EQ(p, target);  // exact, not merely close
  EXPECT_EQ(approach(Vec3{}, Vec3{0, 0, 10}, 4), (Vec3{0, 0, 4}));
}

TEST(Motion, LerpClampsT) {
  EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(lerp(2.0f, 4.0f, 7.0f), 4.0f);
  EXPECT_EQ(lerp(Vec3{}, Vec3{2, 2, 2}, 2.0f), (Vec3{2, 2, 2}));
}

TEST(Motion, VectorEqualityUsesSquaredDistanceBelow1e10) {
  // Squared, 0.000009 gives 8.1e-11, under 1e-10, while 0.00002 gives 4e-10, over it.
  EXPECT_TRUE(approxEqual({0, 0, 0}, {0, 0, 0.000009f}));
  EXPECT_FALSE(approxEqual({0, 0, 0}, {0, 0, 0.00002f}));
}

TEST(Rotation, EulerRoundTripsAcrossTheRange) {
  const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30},  {350, 10, 5}, {45, 270, 180},
                        {80, 0, 300}, {300, 359, 1}, {0, 180, 90}, {270, 0, 0}};
  for (const Vec3 e : cases) {
    const Quat q = Quat::euler(e);
    const Quat back = Quat::euler(q.eulerAngles());
    EXPECT_LT(angle(q, back), 0.05f) << e.x << " " << e.y << " " << e.z;
    const Vec3 out = q.eulerAngles();
    // The range is half-open: a full turn has to come back as 0, not 360.
    for (float a : {out.x, out.y, out.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
  }
}

TEST(Rotation, EulerAppliesZThenXThenY) {
  // Roll 90 about Z first takes +X to +Y; then yaw 90 about Y leaves +Y alone.
  const Vec3 v = Quat::euler({0, 90, 90}) * Vec3{1, 0, 0};
  EXPECT_NEAR(v.x, 0, 1e-5f);
  EXPECT_NEAR(v.y, 1, 1e-5f);
  EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST(Rotation, SlerpAndLookRotation) {
  const Quat a = Quat::identity();
  const Quat b = Quat::euler({0, 90, 0});
  EXPECT_NEAR(angle(slerp(a, b, 0.5f), Quat::euler({0, 45, 0})), 0, 0.01f);
  EXPECT_LT(angle(slerp(a, b, 2.0f), b), 1e-3f);
  const Quat look = Quat::lookRotation({1, 0, 0});
  const Vec3 f = look * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5f);
  EXPECT_NEAR(angle(look, b), 0, 0.01f);
}

}  // namespace
}  // namespace axle
