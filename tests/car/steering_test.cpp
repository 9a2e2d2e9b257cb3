// The car's per-frame work on a car built in code: drag steering with its clamps and its stale
// start point, the landing bounce, the boost time-out and the progress bar.
#include <cmath>

#include "car_rig.h"
#include "shared/car_motion.h"

namespace axle::test {
namespace {

constexpr float kLerp = 8 * kFrame;  // the wheels' and body's share of the way per frame

class SteeringTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    build();
  }
  void press(float x) {
    finger.down({x, 960});
    engine.runFrame();
  }
  void moveTo(float x) {
    finger.move({x, 960});
    engine.runFrame();
  }
};

TEST_F(SteeringTest, TheFirstSampleSnapsToTheNarrowLowEndEvenWithoutMovement) {
  car->lw->transform().setLocalPosition({-1, 0.2f, 0.5f});
  press(540);
  EXPECT_TRUE(car->go);
  EXPECT_FLOAT_EQ(car->posX, 0.7f);
  EXPECT_FLOAT_EQ(car->posY, 0.0f);
  // The wheels start from +-1 toward +-0.7; the left wheel mirrors the right one.
  EXPECT_NEAR(rightWheelX(), 1 + (0.7f - 1) * kLerp, 1e-5f);
  EXPECT_NEAR(car->lw->transform().localPosition().x, -rightWheelX(), 1e-5f);
  EXPECT_NEAR(bodyY(), -0.3f, 1e-6f);
  // The left wheel heads for the right wheel's height and depth, not its own.
  EXPECT_NEAR(car->lw->transform().localPosition().y, 0.2f + (0.4f - 0.2f) * kLerp, 1e-5f);
  EXPECT_NEAR(car->lw->transform().localPosition().z, 0.5f - 0.5f * kLerp, 1e-5f);
}

TEST_F(SteeringTest, OneIncrementMovesSpreadAndLiftAndBothSaturate) {
  press(100);
  struct Sample {
    float x, posX, posY;
  };
  const Sample samples[] = {
      {130, 0.7f + 30 * kFrame * 0.5f, 30 * kFrame * 0.5f},          // the same increment for both
      {1000, 3.5f, 3.0f},                                            // a fast swipe saturates both
      {1080, 3.5f, 3.0f},                                            // further right changes nothing
      {1060, 3.5f - 20 * kFrame * 0.5f, 3.0f - 20 * kFrame * 0.5f},  // back left moves both at once
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.x);
    moveTo(s.x);
    EXPECT_NEAR(car->posX, s.posX, 1e-5f);
    EXPECT_NEAR(car->posY, s.posY, 1e-5f);
    EXPECT_FLOAT_EQ(car->Xdistance, s.x - (&s == samples ? 100 : (&s)[-1].x));
  }
  // The wheels and body head for the wide, high shape; the trails follow the wheels.
  engine.runFrames(120);
  EXPECT_NEAR(rightWheelX(), car->posX, 1e-3f);
  EXPECT_NEAR(bodyY(), car->posY - 0.3f, 1e-3f);
  const Vec3 rw = car->rw->transform().position();
  const Vec3 lw = car->lw->transform().position();
  const Vec3 trail = car->trail->transform().position();
  const Vec3 trail1 = car->trail1->transform().position();
  EXPECT_NEAR(trail.x, rw.x + 0.1f, 1e-4f);
  EXPECT_NEAR(trail.y, rw.y - 0.3f, 1e-4f);
  EXPECT_NEAR(trail1.x, lw.x - 0.2f, 1e-4f);
  EXPECT_NEAR(trail1.y, rw.y - 0.3f, 1e-4f);  // the right wheel's height
}

TEST_F(SteeringTest, AReleaseInABlockedFrameIsMissedAndTheNextSampleMeasuresFromTheStalePoint) {
  press(500);
  car->susmove = true;  // a bounce blocks steering
  car->nosus = true;    // and stays where it is
  finger.up();
  engine.runFrame();
  EXPECT_TRUE(car->go);
  finger.down({800, 960});  // pressed again while still blocked
  engine.runFrames(2);
  EXPECT_FLOAT_EQ(car->posX, 0.7f);

  car->susmove = false;
  engine.runFrame();  // held, not pressed this frame: measured from 500
  EXPECT_FLOAT_EQ(car->Xdistance, 300);
  EXPECT_NEAR(car->posX, 0.7f + 300 * kFrame * 0.5f, 1e-5f);
  EXPECT_NEAR(car->posY, 300 * kFrame * 0.5f, 1e-5f);
}

TEST_F(SteeringTest, NothingSteersBeforeTheStartOrAfterTheEnd) {
  const std::function<void()> blocks[] = {
      [&] { camera->start = false; },
      [&] { car->win = true; },
      [&] { car->lost = true; },
  };
  for (const auto& block : blocks) {
    build();
    block();
    press(100);
    moveTo(900);
    EXPECT_FALSE(car->go);
    EXPECT_EQ(car->posX, 0.0f);
    EXPECT_EQ(rightWheelX(), 1.0f);
    finger.up();
    engine.runFrame();
  }
}

// The body dips 1.5 below its height at landing, rises 1 above it and settles, at 10 a second.
class BounceTest : public SteeringTest {
 protected:
  void startBounce(float y) {
    car->fsus = {0, -0.3f, 0};
    car->body->transform().setLocalPosition({0, y, 0});
    car->susmove = true;
  }
};

TEST_F(BounceTest, DipAndRiseBothAdvanceInTheFrameTheDipArrives) {
  startBounce(-1.7f);  // 0.1 above the dip's bottom, closer than one frame's move
  engine.runFrame();
  EXPECT_TRUE(car->sus1);
  EXPECT_TRUE(car->sus2);
  EXPECT_FALSE(car->sus3);
  EXPECT_NEAR(bodyY(), -1.8f + 10 * kFrame, 1e-5f);
}

TEST_F(BounceTest, RunsDipRiseSettleAndEndsOnTheLandingHeight) {
  startBounce(-0.3f);
  float lowest = 0, highest = -10;
  int frames = 0;
  for (; car->susmove && frames < 300; ++frames) {
    engine.runFrame();
    lowest = std::min(lowest, bodyY());
    highest = std::max(highest, bodyY());
  }
  EXPECT_FALSE(car->susmove);
  EXPECT_FALSE(car->sus1 || car->sus2 || car->sus3);
  // The turning points are never seen at the end of a frame: each arriving phase hands the
  // rest of its frame's move to the next.
  EXPECT_NEAR(lowest, -1.8f + 10 * kFrame, 1e-5f);
  EXPECT_NEAR(highest, 0.7f - 10 * kFrame, 1e-5f);
  EXPECT_FLOAT_EQ(bodyY(), -0.3f);
  // 1.5 down, 2.5 up and 1 down at 1/6 a frame: 30 moves in 28 frames.
  EXPECT_EQ(frames, 28);
}

TEST_F(BounceTest, NosusFreezesABounceWhereItIsAndKeepsSteeringBlocked) {
  startBounce(-0.3f);
  engine.runFrames(3);
  car->nosus = true;
  const float y = bodyY();
  press(100);
  moveTo(900);
  engine.runFrames(60);
  EXPECT_EQ(bodyY(), y);
  EXPECT_TRUE(car->susmove);
  EXPECT_FALSE(car->go);
  EXPECT_EQ(car->posX, 0.0f);
}

class TimeOutTest : public SteeringTest {};

TEST_F(TimeOutTest, CountsFromTheFirstFrameAfterArmingAndRestoresSpeedfEvenAfterTheFinish) {
  for (ParticleEffect* e : {car->wind, car->wind1, car->firer, car->firel}) e->play();
  camera->go = true;
  car->speedon = true;
  car->speedf = 12;
  car->speed = 37;
  car->waitc = true;
  engine.runFrame();
  EXPECT_TRUE(car->one1);
  EXPECT_FLOAT_EQ(car->time, engine.time());
  car->speed = 28;  // the finish sets 28 meanwhile

  engine.runFrames(179);  // 179 frames after the first: not yet 3 s
  EXPECT_TRUE(car->waitc);
  EXPECT_TRUE(camera->go);
  engine.runFrames(2);  // 181 frames: more than 3 s
  EXPECT_FALSE(car->waitc);
  EXPECT_FALSE(car->one1);
  EXPECT_FALSE(car->speedon);
  EXPECT_FALSE(camera->go);
  EXPECT_EQ(car->speed, 12);
  for (ParticleEffect* e : {car->wind, car->wind1, car->firer, car->firel}) EXPECT_FALSE(e->isPlaying());
}

// The progress fill approaches z / zf by 2 a second; the slider lerps toward z.
TEST(ProgressFill, ApproachesTheClampedRatioAndKeepsTheFillWhenThereIsNone) {
  struct Case {
    const char* name;
    float fill, z, finishZ, expected;
  };
  const float d = 2 * kFrame;
  const Case cases[] = {
      {"on the way", 0.2f, 50, 100, 0.2f + d},
      {"close enough lands on it", 0.49f, 50, 100, 0.5f},
      {"before the start line", 0.02f, -10, 100, 0.0f},
      {"past the finish stops at 1", 0.99f, 150, 100, 1.0f},
      {"finish at 0, car at 0: no ratio", 0.3f, 0, 0, 0.3f},
      {"finish at 0, car ahead: no ratio", 0.3f, 5, 0, 0.3f},
      {"finish at 0, car behind: no ratio", 0.3f, -5, 0, 0.3f},
      {"a run from 0 fills from 0", 0.0f, 0, 100, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float f = progressFill(c.fill, c.z, c.finishZ, d);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_NEAR(f, c.expected, 1e-6f);
  }
}

// The car's own bar, not the helper: it fills 2 a second toward the share of the way run.
TEST_F(SteeringTest, TheProgressBarFillsTwoASecondTowardTheShareOfTheWay) {
  car->transform().setPosition({0, 0, 50});  // half way to the finish at 100
  fill->fill = 0;
  engine.runFrames(6);  // 0.1 s
  EXPECT_NEAR(fill->fill, 0.2f, 1e-4f);
  engine.runFrames(30);
  EXPECT_NEAR(fill->fill, car->transform().position().z / 100, 1e-4f) << "and keeps to the share";
}

TEST_F(SteeringTest, ProgressBarWithTheFinishAtZeroOrTheCarPastIt) {
  EXPECT_FLOAT_EQ(slider->minValue, 0);
  EXPECT_FLOAT_EQ(slider->maxValue, 100);
  SceneObject& finish = *engine.find("winbase");
  finish.transform().setPosition({0, 0, 0});
  fill->fill = 0.4f;
  engine.runFrames(30);
  EXPECT_FLOAT_EQ(fill->fill, 0.4f);  // a car at z 0: 0 / 0 keeps the fill, never NaN

  car->transform().setPosition({0, 0, 5});  // 5 / 0
  engine.runFrames(5);
  EXPECT_FLOAT_EQ(fill->fill, 0.4f);

  finish.transform().setPosition({0, 0, 100});
  car->transform().setPosition({0, 0, 250});
  engine.runFrames(60);
  EXPECT_FLOAT_EQ(fill->fill, 1.0f);
  EXPECT_GT(slider->value, 200);
}

}  // namespace
}  // namespace axle::test
