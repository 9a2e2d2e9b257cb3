// The car's per-step work on Bullet: the ground probe (which never sees the car itself), the
// tags that count as ground, landings and their haptics, the alignment, the drive, the ramp
// flight and the freeze at the end.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "car_rig.h"
#include "shared/car_motion.h"

namespace axle::test {
namespace {

bool finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class GroundTest : public CarTest {
 protected:
  // A car held by its body being kinematic (no contacts with static pieces), hovering 0.5 above
  // a 10 x 1 x 10 piece tagged `tag` whose top is at 0, tilted `tilt` degrees nose-up.
  void hoverOver(const std::string& tag, float tilt = 0) {
    withGround = false;
    carStart = {0, 0.5f, 0};
    build(true, [&](World& w) {
      piece = &solidBox(w, "piece", {0, -0.5f, 0}, {10, 1, 10}, tag);
      piece->transform().setLocalRotation(Quat::euler(-tilt, 0, 0));
    });
    rb->isKinematic = true;
  }
  SceneObject* piece = nullptr;
};

TEST_F(GroundTest, PassingTagsAreGroundButNeverALandingNorG) {
  for (const char* tag : {"lane", "block", "tire", "pass"}) {
    SCOPED_TRACE(tag);
    haptics = LocalHaptics{};
    hoverOver(tag);
    car->trailon = true;
    steps(3);
    EXPECT_FALSE(car->trailon);
    EXPECT_FALSE(car->suspend);
    EXPECT_EQ(car->g, nullptr);
    EXPECT_EQ(landings(), 0);
    EXPECT_NEAR(car->q.w, 1, 1e-6f);  // q follows the hit all the same
  }
  haptics = LocalHaptics{};
  hoverOver("Untagged");
  steps(3);
  EXPECT_EQ(car->g, piece);
  EXPECT_EQ(landings(), 1);  // once: the same piece again is no new ground
}

TEST_F(GroundTest, ThreeAboveTheGroundIsAirborneAndTheProbeNeverSeesTheCarItself) {
  build(true, [&](World& w) {
    // A part of the car right under the probe's start: the probe must pass through it.
    solidBox(w, "chassis", {0, 0.3f, 0}, {0.4f, 0.3f, 0.4f}, "Untagged", false, w.findPath("car"));
  });
  camera->start = false;
  steps(3);
  EXPECT_EQ(car->g, ground);
  EXPECT_FALSE(car->trailon);
  rb->isKinematic = true;
  struct Height {
    float y;
    bool airborne;
  };
  for (const Height h : {Height{2.4f, false}, Height{3.0f, true}, Height{0.5f, false}}) {
    SCOPED_TRACE(h.y);
    car->transform().setPosition({0, h.y, 0});
    steps(2);
    EXPECT_EQ(car->trailon, h.airborne);
    EXPECT_EQ(car->suspend, h.airborne);
    engine.runFrame();
    EXPECT_EQ(car->trail->activeSelf(), !h.airborne);
  }
}

TEST_F(GroundTest, AFlightOverOneAndAHalfSecondsEnablesBouncesAndTheNextLandingStartsOne) {
  build(false);
  rb->isKinematic = true;
  car->transform().setPosition({0, 3, 0});
  steps(1);
  const float tookOff = car->tt;
  EXPECT_TRUE(car->suspend);
  EXPECT_EQ(landings(), 0);
  engine.runFor(1.45f);
  EXPECT_FALSE(car->suson);
  engine.runFor(0.1f);
  EXPECT_TRUE(car->suson);
  EXPECT_FALSE(car->suspend);
  EXPECT_EQ(car->tt, tookOff);

  car->nosus = true;  // as after the finish: a landing, but no bounce
  car->g = nullptr;   // so the ground counts as new
  car->transform().setPosition({0, 0.5f, 0});
  steps(1);
  EXPECT_EQ(landings(), 1);
  EXPECT_FALSE(car->susmove);

  car->nosus = false;
  car->g = nullptr;
  steps(1);
  EXPECT_EQ(landings(), 2);
  EXPECT_TRUE(car->susmove);
  EXPECT_EQ(car->fsus, (Vec3{0, -0.3f, 0}));
}

TEST_F(GroundTest, ANewLandingMidBounceRecapturesFsusAndKeepsThePhase) {
  build(false, [&](World& w) { solidBox(w, "other", {30, -0.5f, 0}, {10, 1, 10}); });
  rb->isKinematic = true;
  steps(1);
  car->suson = true;
  car->susmove = true;
  car->fsus = car->body->transform().localPosition();
  engine.runFrames(3);  // into the dip
  ASSERT_FALSE(car->sus1);
  car->transform().setPosition({30, 0.5f, 0});
  steps(1);
  EXPECT_EQ(car->g, engine.find("other"));
  // Taken at the step; the frame after it moved the body on by one bounce move at most.
  EXPECT_LT(car->fsus.y, -0.3f - 2 * 10 * kFrame);
  EXPECT_NEAR(car->fsus.y, bodyY(), 10 * kFrame + 1e-5f);
  EXPECT_TRUE(car->susmove);
  EXPECT_FALSE(car->sus1);
}

TEST_F(GroundTest, EveryChangeOfGroundObjectIsALandingThroughTheHapticGate) {
  withGround = false;
  build(true, [&](World& w) {
    solidBox(w, "a", {0, -0.5f, -2.5f}, {10, 1, 15});  // z -10 .. 5
    solidBox(w, "b", {0, -0.5f, 10}, {10, 1, 10});     // z 5 .. 15, flush: a seam at 5
    solidBox(w, "c", {0, -0.5f, 37.5f}, {10, 1, 45});  // z 15 .. 60
  });
  steps(1);
  EXPECT_EQ(landings(), 1);
  EXPECT_EQ(car->g, engine.find("a"));
  store.writeInt("vibrate", 1);  // the start screen's toggle, read again before each haptic
  engine.runFor(1.0f);
  EXPECT_EQ(car->g, engine.find("b"));
  EXPECT_EQ(landings(), 1);
  store.writeInt("vibrate", 0);
  engine.runFor(1.0f);
  EXPECT_EQ(car->g, engine.find("c"));
  EXPECT_EQ(landings(), 2);
  EXPECT_GT(carAt().z, 15);
  EXPECT_NEAR(carAt().y, 0, 0.05f);  // the seams do not throw the car
}

TEST_F(GroundTest, AlignmentOnlyOverUntaggedAndRampGround) {
  struct Case {
    const char* tag;
    bool aligns;
  };
  for (const Case c : {Case{"Untagged", true}, Case{"ramp", true}, Case{"lane", false}, Case{"pass", false},
                       Case{"speed", false}, Case{"enemy", false}}) {
    SCOPED_TRACE(c.tag);
    hoverOver(c.tag, 10);
    steps(20);
    const Vec3 nose = car->transform().forward();
    if (c.aligns) {
      EXPECT_GT(nose.y, 0.05f);  // turning nose-up with the slope
      EXPECT_LT(nose.y, std::sin(10 * kDeg2Rad) + 1e-3f);
    } else {
      EXPECT_EQ(car->transform().rotation(), Quat::identity());
    }
  }
}

// The alignment turns the car a share of 3 x dt of the way each step: over ground tilted 10
// degrees that is 0.6 degrees in the first step and 10 x (1 - 0.94^2) after the second.
TEST_F(GroundTest, AlignmentTurnsThreeTimesTheStepOfTheWayEachStep) {
  hoverOver("Untagged", 10);
  steps(1);
  EXPECT_NEAR(angle(car->transform().rotation(), Quat::identity()), 0.6f, 0.01f);
  steps(1);
  EXPECT_NEAR(angle(car->transform().rotation(), Quat::identity()), 10 * (1 - 0.94f * 0.94f), 0.01f);
}

TEST_F(GroundTest, AFlippedCarOverFlatGroundKeepsAFinitePose) {
  for (const Vec3 flip : {Vec3{0, 0, 180}, Vec3{180, 0, 0}, Vec3{180, 90, 0}}) {
    SCOPED_TRACE(flip.x + flip.y);
    hoverOver("Untagged");
    car->transform().setRotation(Quat::euler(flip));
    const Quat before = car->transform().rotation();
    steps(10);
    const Quat after = car->transform().rotation();
    EXPECT_TRUE(finite(after));
    EXPECT_TRUE(finite(car->q));
    EXPECT_LT(angle(after, before), 1e-3f);  // no target to turn to: the pose stays
  }
}

TEST(GroundAlignment, HalfTurnsAndDegenerateTargetsStayFinite) {
  const Quat down = fromToRotation(Vec3::up(), Vec3::down());
  EXPECT_TRUE(finite(down));
  const Vec3 turned = down * Vec3::up();
  EXPECT_NEAR(turned.y, -1, 1e-5f);
  EXPECT_NEAR((down * Vec3::forward()).z, -1, 1e-5f);  // about x: the nose turns round
  const Vec3 side = fromToRotation(Vec3::right(), -Vec3::right()) * Vec3::right();
  EXPECT_NEAR(side.x, -1, 1e-5f);
  const Vec3 slope = normalized(Vec3{0, 1, -0.2f});
  EXPECT_NEAR(distance(fromToRotation(Vec3::up(), slope) * Vec3::up(), slope), 0, 1e-5f);

  Quat target{9, 9, 9, 9};
  EXPECT_FALSE(groundAlignmentTarget(Quat{0, 0, 0, 1}, Quat{0, 0, 1, 0}, target));
  EXPECT_FALSE(groundAlignmentTarget(Quat{1e-7f, 0, 0, 1}, Quat{1, 0, 0, 0}, target));
  EXPECT_EQ(target, (Quat{9, 9, 9, 9}));
  ASSERT_TRUE(groundAlignmentTarget(Quat{-0.1f, 0, 0, 0.99f}, Quat{0, 0.6f, 0, 0.8f}, target));
  EXPECT_NEAR(dot(target, target), 1, 1e-5f);
  EXPECT_FLOAT_EQ(target.z, 0);
}

TEST(GroundAlignment, RememberedEulerDistanceFollowsEveryChangedRotation) {
  // Either side kept, changed, or changed by a single bit: always the freshly worked-out figure.
  const Quat tilted = Quat::euler(10, 20, 0);
  const Quat level = Quat::identity();
  Quat nudged = tilted;
  nudged.x = std::nextafter(nudged.x, 1.0f);
  const std::vector<std::pair<Quat, Quat>> steps = {
      {tilted, level}, {tilted, level}, {nudged, level}, {nudged, tilted}, {level, tilted}, {tilted, tilted},
  };
  EulerDistance remembered;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const auto [a, b] = steps[k];
    EXPECT_EQ(remembered(a, b), distance(a.eulerAngles(), b.eulerAngles())) << "step " << k;
  }
}

TEST_F(GroundTest, DrivesAlongItsNoseAtItsSpeedAndSpeedZeroLeavesOnlyGravity) {
  struct Case {
    float speed;
    float vz;
  };
  for (const Case c : {Case{10, 10}, Case{0, 0}}) {
    SCOPED_TRACE(c.speed);
    carStart = {0, 5, 0};
    build();
    car->speed = c.speed;
    steps(10);
    EXPECT_NEAR(rb->velocity().z, c.vz, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-3f);
    EXPECT_LT(rb->velocity().y, -1.5f);  // falling all the while
    EXPECT_NEAR(carAt().z, c.vz * 10 * kStep, 0.25f);
  }
}

TEST_F(GroundTest, NoDriveBeforeTheStartNorOnceTheOpponentWonWhenTheCarCoasts) {
  build(false);
  steps(25);
  EXPECT_NEAR(carAt().z, 0, 1e-3f);
  camera->start = true;
  steps(25);
  EXPECT_NEAR(rb->velocity().z, 10, 0.1f);  // set before each step, less what friction took in it
  camera->lost = true;
  car->speed = 30;  // no longer applied
  steps(25);
  EXPECT_LT(rb->velocity().z, 10.01f);
  EXPECT_FALSE(rb->isKinematic);  // stopped, not frozen
}

TEST_F(GroundTest, TwoRampsWithinFourSecondsEndTheFlightFourSecondsAfterTheFirst) {
  withGround = false;
  build(false, [&](World& w) {
    solidBox(w, "ramp1", {0, -0.5f, 0}, {10, 1, 10}, "ramp");
    solidBox(w, "ramp2", {0, -5.5f, 0}, {10, 1, 10}, "ramp");
    w.createObject("chestepic");
  });
  steps(10);
  // One wheel off the ramp is not leaving it: the other still touches it.
  car->rw->transform().setLocalPosition({30, 0.4f, 0});
  steps(5);
  EXPECT_FALSE(car->ramp);
  EXPECT_EQ(car->chestepic, nullptr);

  engine.find("ramp1")->setActive(false);
  steps(2);
  ASSERT_TRUE(car->ramp);
  EXPECT_EQ(car->chestepic, engine.find("chestepic"));
  const float firstExit = engine.time();
  engine.runFor(2.0f);  // fallen onto the second ramp by now
  engine.find("ramp2")->setActive(false);
  steps(2);
  EXPECT_TRUE(car->ramp);
  engine.runFor(firstExit + 3.9f - engine.time());
  EXPECT_TRUE(car->ramp);
  engine.runFor(0.2f);
  EXPECT_FALSE(car->ramp);  // the first pending rampoff ended it
  engine.runFor(2.0f);
  EXPECT_FALSE(car->ramp);
}

TEST_F(GroundTest, InRampFlightTheVerticalSpeedFollowsTheNose) {
  carStart = {0, 10, 0};
  build();
  car->transform().setRotation(Quat::euler(-10, 0, 0));
  car->ramp = true;
  steps(3);
  EXPECT_NEAR(rb->velocity().y, std::sin(10 * kDeg2Rad) * 10, 0.2f);  // gravity only within a step
  EXPECT_NEAR(rb->velocity().z, std::cos(10 * kDeg2Rad) * 10, 1e-3f);
}

TEST_F(GroundTest, AfterTheEndTheBodyFreezesOnceAndTheHapticsStopAtEveryRun) {
  struct Case {
    const char* name;
    bool win, lost;
  };
  for (const Case c : {Case{"won", true, false}, Case{"destroyed", false, true}}) {
    SCOPED_TRACE(c.name);
    haptics = LocalHaptics{};
    build();
    steps(10);
    car->win = c.win;
    car->lost = c.lost;
    steps(1);
    EXPECT_FALSE(rb->isKinematic);  // 0.2 s later
    engine.runFor(0.25f);
    EXPECT_TRUE(rb->isKinematic);
    const Vec3 at = carAt();
    const int stops = haptics.stopAllCalls();
    EXPECT_GE(stops, 1);
    EXPECT_EQ(haptics.stopContinuousCalls(), stops);
    engine.runFor(1.0f);
    EXPECT_EQ(carAt(), at);
    EXPECT_GT(haptics.stopAllCalls(), stops);  // each step scheduled another run
    EXPECT_EQ(haptics.stopContinuousCalls(), haptics.stopAllCalls());
    // A destroyed car shows the lose screen itself.
    EXPECT_EQ(loseImage->enabled(), c.lost);
    EXPECT_EQ(loseButton->enabled(), c.lost);
    SceneObject& lose = loseImage->object();
    EXPECT_EQ(lose.child(0)->activeSelf(), c.lost);
    EXPECT_EQ(lose.child(1)->activeSelf(), c.lost);
  }
}

// The freeze is due 0.2 s after the step that saw the end: on the twelfth frame at 60 a
// second, not a frame sooner or later.
TEST_F(GroundTest, TheBodyFreezesOnTheFrameTwoTenthsAfterTheEnd) {
  build();
  steps(10);
  car->win = true;
  steps(1);
  int frames = 0;
  while (!rb->isKinematic && frames < 60) {
    engine.runFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
}

TEST_F(GroundTest, CreationFindsTheHudAndQuietsThePopups) {
  build(false);
  EXPECT_EQ(car->winbase, engine.find("winbase"));
  EXPECT_EQ(car->slider, &slider->object());
  EXPECT_EQ(car->islider, &fill->object());
  EXPECT_EQ(car->lose, &loseImage->object());
  for (SceneObject* popup : {car->tireg, car->tireg1}) {
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->getComponent<UiText>()->enabled());
    EXPECT_FALSE(popup->getComponent<Animator>()->enabled());
  }
  EXPECT_EQ(car->tireg->name(), "popreward");
  EXPECT_EQ(car->tireg1->name(), "popreward1");
}

TEST_F(GroundTest, WithoutTheHudPiecesOnlyTheStepsThatNeedThemAreSkipped) {
  withHud = false;
  build();
  EXPECT_EQ(car->winbase, nullptr);
  EXPECT_EQ(car->tireg, nullptr);
  finger.down({100, 960});
  engine.runFrame();
  finger.move({400, 960});
  steps(20);
  EXPECT_GT(car->posX, 0.7f);  // steering
  EXPECT_GT(carAt().z, 2.0f);  // driving
  car->lost = true;
  engine.runFor(0.5f);
  EXPECT_TRUE(rb->isKinematic);  // and the end, without a lose screen to show
}

TEST_F(GroundTest, TheCollisionBoxRidesAtTheBodysHeight) {
  build();
  SceneObject& box = *engine.find("collider");
  finger.down({100, 960});
  engine.runFrame();
  finger.move({1000, 960});
  engine.runFor(2.0f);
  EXPECT_NEAR(bodyY(), 2.7f, 1e-3f);
  EXPECT_NEAR(box.transform().localPosition().y, 2.7f + 1.05f, 1e-3f);

  // A landing dip from the rest height takes the body down but not the box into the ground.
  finger.up();
  camera->start = false;
  car->body->transform().setLocalPosition({0, -0.3f, 0});
  car->fsus = {0, -0.3f, 0};
  car->susmove = true;
  engine.runFrames(5);
  EXPECT_LT(bodyY(), -0.9f);
  EXPECT_FLOAT_EQ(box.transform().localPosition().y, 0.75f);
  EXPECT_NEAR(carAt().y, 0, 0.01f);
}

}  // namespace
}  // namespace axle::test
