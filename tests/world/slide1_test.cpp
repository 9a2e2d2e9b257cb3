// The opponent car: driving by the race flags, the random spread and height, the progress fill,
// the ground probe, its contact rules (tire, block with its coin flip, dead, mine, speed) and
// the rear hand-over, on a physics-backed scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "world/opponent_scene.h"

namespace axle::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Slide1Test : public OpponentTest {};

TEST_F(Slide1Test, DrivesOnlyBetweenTheStartAndTheEndOfTheRace) {
  openWith();
  engine.runFor(0.5f);
  EXPECT_NEAR(rb().velocity().z, 0.0f, 0.05f);  // waiting for START
  chase().start = true;
  engine.runFor(0.5f);
  // Set before each step; the ground's friction takes a little during the step.
  EXPECT_NEAR(rb().velocity().z, kOpponentSpeed, 0.1f);
  EXPECT_NEAR(rb().velocity().x, 0.0f, 1e-3f);

  // After either end flag the opponent's velocity is left to physics: a stop stays a stop.
  for (bool cameramovement::*flag : {&cameramovement::lost, &cameramovement::enemyend}) {
    chase().lost = chase().enemyend = false;
    engine.runFor(0.1f);
    ASSERT_NEAR(rb().velocity().z, kOpponentSpeed, 0.1f);
    chase().*flag = true;
    rb().setVelocity({0, 0, 0});
    engine.runFor(0.2f);
    EXPECT_NEAR(rb().velocity().z, 0.0f, 0.05f);
  }
}

TEST_F(Slide1Test, PicksSpreadsAndHeightsZeroToThreeEveryHalfSecond) {
  openWith();
  std::set<float> spreads;
  float lastPick = car().posX;
  int changes = 0;
  for (int pick = 0; pick < 60; ++pick) {
    engine.runFor(0.5f);
    spreads.insert(car().posX);  // the draw, before the next frame clamps it
    EXPECT_EQ(car().posY, car().posX);
    changes += car().posX != lastPick ? 1 : 0;
    lastPick = car().posX;
  }
  // Four choices, 0 to 3: 4 is never drawn.
  EXPECT_EQ(spreads, (std::set<float>{0, 1, 2, 3}));
  EXPECT_GT(changes, 20);
}

TEST_F(Slide1Test, WheelsAndBodyMoveTowardTheGoalAtSixUnitsPerSecond) {
  openWith();
  car().rw->transform().setLocalPosition({1, 0.4f, 0.2f});
  car().lw->transform().setLocalPosition({-1, 0.3f, 0});
  car().body->transform().setLocalPosition({0.1f, 0.5f, 0});
  car().posX = 3;
  car().posY = 3;
  engine.runFrame();
  const float step = 6 * kFrame;
  const Vec3 r = car().rw->transform().localPosition();
  EXPECT_NEAR(r.x, 1 + step, 1e-5f);
  EXPECT_NEAR(r.y, 0.4f, 1e-6f);
  // The left wheel mirrors the right one, taking its height and depth.
  const Vec3 l = car().lw->transform().localPosition();
  EXPECT_NEAR(length(l - Vec3{-1, 0.3f, 0}), step, 1e-5f);
  EXPECT_LT(l.x, -1);
  EXPECT_NEAR(car().body->transform().localPosition().y, 0.5f + step, 1e-5f);
  EXPECT_NEAR(car().body->transform().localPosition().x, 0.1f, 1e-6f);
  // Out-of-range goals are clamped before they are used.
  car().posX = 9;
  car().posY = -4;
  engine.runFor(2.0f);
  EXPECT_LE(car().rw->transform().localPosition().x, 3.5f);
  EXPECT_GE(car().body->transform().localPosition().y, -0.3f - 1e-5f);
}

TEST_F(Slide1Test, ProgressFillMovesTowardTheRatioAndSurvivesABadFinish) {
  struct Case {
    const char* name;
    float winbaseZ;
    float carZ;
    float fillAfterASecond;
  };
  const Case cases[] = {
      {"half way", 20, 10, 0.5f},
      {"past the finish", 5, 10, 1.0f},
      {"finish at z 0", 0, 10, 0.25f},  // no finite ratio: the fill stays as it was
      {"car and finish at 0", 0, 0, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopenWith({.winbaseZ = c.winbaseZ});
    at("Opponent").transform().setPosition({0, 0, c.carZ});
    rb().isKinematic = true;
    UiImage& fill = get<UiImage>("eislider");
    fill.fill = 0.25f;
    engine.runFrame();
    if (c.fillAfterASecond != 0.25f) {
      EXPECT_NEAR(std::fabs(fill.fill - 0.25f), 2 * kFrame, 1e-5f);  // at most 2 per second
    }
    engine.runFor(1.0f);
    EXPECT_TRUE(std::isfinite(fill.fill));
    EXPECT_NEAR(fill.fill, c.fillAfterASecond, 1e-5f);
  }
}

TEST_F(Slide1Test, TheSliderSpansTheOpponentsStartToTheFinish) {
  openWith();
  const UiSlider& bar = get<UiSlider>("eslider");
  EXPECT_EQ(bar.minValue, kOpponentStart.z);
  EXPECT_EQ(bar.maxValue, 200.0f);
  EXPECT_EQ(bar.value, 0.0f);
}

TEST_F(Slide1Test, TheGroundProbeFindsTheGroundNotTheCarItself) {
  openWith();
  engine.runFor(0.2f);
  ASSERT_NE(car().g, nullptr);
  EXPECT_EQ(car().g->name(), "ground");
  EXPECT_NEAR(car().q.w, 1.0f, 1e-5f);  // flat ground: no turn
}

TEST_F(Slide1Test, GroundAlignmentTurnsTowardTiltedGroundAndNeverMakesAPoseNaN) {
  struct Case {
    const char* name;
    float groundTilt;  // about x, degrees
    Quat carRotation;  // held by a kinematic body
    bool turns;
  };
  const Case cases[] = {
      {"tilted ground", -10, Quat::identity(), true},
      {"upside down over flat ground", 0, Quat{0, 0, 1, 0}, false},  // the goal has no length
      {"flat", 0, Quat::identity(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopenWith();
    SceneObject& ground = at("ground");
    ground.transform().setLocalPosition({0, -0.5f, kOpponentStart.z});
    ground.transform().setLocalEulerAngles({c.groundTilt, 0, 0});
    rb().isKinematic = true;
    at("Opponent").transform().setRotation(c.carRotation);
    engine.runFor(1.0f);
    const Quat r = at("Opponent").transform().rotation();
    ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
    EXPECT_EQ(angle(r, c.carRotation) > 1.0f, c.turns);
  }
}

// --- tire ------------------------------------------------------------------------------

TEST_F(Slide1Test, ATireShowsTheNextSegmentSwitchesItsFollowersOnAndMovesTheRearBack) {
  openWith();
  SceneObject& tire = thing("tire", "tire");
  enter(tire);
  EXPECT_NEAR(car().speed, kOpponentSpeed + 0.3f, 1e-5f);
  EXPECT_FALSE(tire.activeSelf());
  EXPECT_EQ(car().i, 1);
  // Every mesh below the segment, its ornament included, and the rear part's three it now carries.
  EXPECT_EQ(shownMeshes(0), 7);
  EXPECT_EQ(followersOn(0), 3);
  EXPECT_EQ(shownMeshes(1), 0);

  EXPECT_EQ(car().rear->parent(), &segment(0));
  EXPECT_TRUE(rearback().getback);
  EXPECT_NEAR(rearback().zp, car().rear->transform().localPosition().z, 1e-6f);
  EXPECT_EQ(car().rearon->parent(), segment(0).child(0));
  EXPECT_TRUE(rearPiece().checky);
  EXPECT_EQ(follows(0), segment(0).child(4));
  EXPECT_EQ(follows(1), segment(0).child(3));
}

TEST_F(Slide1Test, ATireOutsideTheSegmentsOnlyAddsSpeedAndRemovesThePickup) {
  for (int carried : {kSegments, kSegments + 2, -1}) {
    SCOPED_TRACE(carried);
    reopenWith({.carried = carried});
    SceneObject* rearParent = car().rear->parent();
    SceneObject& tire = thing("tire", "tire");
    enter(tire);
    EXPECT_NEAR(car().speed, kOpponentSpeed + 0.3f, 1e-5f);
    EXPECT_FALSE(tire.activeSelf());
    EXPECT_EQ(car().i, carried);
    EXPECT_EQ(car().rear->parent(), rearParent);
    EXPECT_FALSE(rearback().getback);
    for (int k = 0; k < kSegments; ++k) EXPECT_EQ(shownMeshes(k), 0);
  }
}

// --- blocks and mines -------------------------------------------------------------------

// Each block is the engine's coin flip: counted exactly when the engine's own next draw from 0..1
// is 0 (an engine of the same seed, skipped to the same place, tells which).
TEST_F(Slide1Test, HalfTheBlocksAreIgnoredAndACountedOneCostsASegmentForPlusPointTwo) {
  OpponentOptions opt;
  opt.carried = kSegments;
  opt.segmentsShown = true;
  openWith(opt);
  int counted = 0;
  int ignored = 0;
  for (int b = 0; b < 40; ++b) {
    SCOPED_TRACE(b);
    car().rwp->stop();
    car().lwp->stop();
    car().i = kSegments;
    const float before = car().speed;
    Engine twin(EngineOptions{.seed = engine.seed()});
    for (std::uint64_t k = engine.randomDraws(); k > 0; --k) twin.randomRange(0, 2);
    const bool flip = twin.randomRange(0, 2) == 0;
    SceneObject& block = thing("block" + std::to_string(b), "block");
    enter(block);
    const bool count = car().speed != before;
    EXPECT_EQ(count, flip) << "the coin flip is the engine's draw";
    if (count) {
      ++counted;
      EXPECT_NEAR(car().speed, before + 0.2f, 1e-5f);
      EXPECT_EQ(car().i, kSegments - 1);
      EXPECT_FALSE(block.getComponent<BoxCollider>()->enabled());
      EXPECT_TRUE(car().rwp->isPlaying());
    } else {
      ++ignored;  // no speed, no sparks, the collider stays on, no segment lost
      EXPECT_EQ(car().i, kSegments);
      EXPECT_TRUE(block.getComponent<BoxCollider>()->enabled());
      EXPECT_FALSE(car().rwp->isPlaying());
      EXPECT_FALSE(car().rwp1->isPlaying());
    }
    EXPECT_TRUE(block.activeSelf());
  }
  EXPECT_GE(counted, 10);
  EXPECT_GE(ignored, 10);
}

TEST_F(Slide1Test, StartingBareACountedBlockKeepsZeroSkipsTheRearAndHidesEverySegment) {
  OpponentOptions opt;
  opt.carried = 0;
  opt.segmentsShown = true;  // the scene shows them; the opponent hides nothing at creation
  openWith(opt);
  for (int k = 0; k < kSegments; ++k) ASSERT_EQ(shownMeshes(k), 4);
  SceneObject* rearParent = car().rear->parent();
  const float before = car().speed;
  for (int b = 0; car().speed == before; ++b) {
    ASSERT_LT(b, 40) << "no block counted";
    enter(thing("block" + std::to_string(b), "block"));
  }
  EXPECT_EQ(car().i, 0);
  EXPECT_NEAR(car().speed, before + 0.2f, 1e-5f);  // a block never ends the opponent's run
  EXPECT_FALSE(car().wrecked());
  EXPECT_EQ(car().rear->parent(), rearParent);
  EXPECT_FALSE(rearback().getforward);
  EXPECT_EQ(shownMeshes(0), 0);  // the first segment at once, then one per frame
  engine.runFrames(kSegments);
  for (int k = 0; k < kSegments; ++k) EXPECT_EQ(shownMeshes(k), 0);
  EXPECT_EQ(followersOn(0), 0);  // followers are left as they were
}

TEST_F(Slide1Test, SparksPlayTheSecondPairOnlyWhileTheFirstIsPlaying) {
  openWith();
  SceneObject& mine = thing("mine", "mine");
  mine.addChild("cap");
  mine.addChild("blast").addComponent<ParticleEffect>();
  struct Case {
    bool firstPlaying;
    bool firstRestarted, secondPlays;
  };
  for (const Case& c : {Case{true, false, true}, Case{false, true, false}}) {
    SCOPED_TRACE(c.firstPlaying);
    for (ParticleEffect* p : {car().rwp, car().lwp, car().rwp1, car().lwp1}) {
      p->stop();
      p->looping = true;
    }
    if (c.firstPlaying) {
      car().rwp->play();
      car().lwp->play();
    }
    engine.runFrames(3);
    const float firstStarted = car().rwp->startedAt();
    car().triggerExit(contactWith(mine));
    mine.getComponent<BoxCollider>()->setEnabled(true);
    enter(mine);
    EXPECT_TRUE(car().rwp->isPlaying());
    EXPECT_EQ(car().rwp->startedAt() != firstStarted, c.firstRestarted);
    EXPECT_EQ(car().rwp1->isPlaying(), c.secondPlays);
    EXPECT_EQ(car().lwp1->isPlaying(), c.secondPlays);
  }
}

TEST_F(Slide1Test, AMineCostsASegmentWithoutChangingSpeedAndWithoutItsBlastDoesNothing) {
  OpponentOptions opt;
  opt.carried = 2;
  openWith(opt);
  SceneObject& dud = thing("dud", "mine");
  dud.addChild("cap");
  enter(dud);
  EXPECT_EQ(car().i, 2);
  EXPECT_TRUE(dud.getComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(car().rwp->isPlaying());

  SceneObject& mine = thing("mine", "mine");
  mine.addChild("cap");
  auto& blast = mine.addChild("blast").addComponent<ParticleEffect>();
  enter(mine);
  EXPECT_TRUE(blast.isPlaying());
  EXPECT_EQ(car().i, 1);
  EXPECT_EQ(car().speed, kOpponentSpeed);
  EXPECT_FALSE(mine.getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(car().rwp->isPlaying());
}

// The rear goes to the back of the last segment left, or to the bare car's anchors.
TEST_F(Slide1Test, LosingASegmentHandsTheRearForward) {
  struct Case {
    int carried;
    const char* rearParent;  // path, "" for unchanged
    const char* rearonParent;
    const char* first;
    const char* second;
    bool backToStart, checky, unchecky;
  };
  const Case cases[] = {
      {1, "Opponent", "Opponent/body", "Opponent/anchor5", "Opponent/anchor4", true, false, true},
      {2, "Opponent/segments/seg0", "Opponent/segments/seg0/segbody", "Opponent/segments/seg0/anchor4",
       "Opponent/segments/seg0/anchor3", false, true, false},
      {3, "Opponent/segments/seg1", "Opponent/segments/seg1/segbody", "Opponent/segments/seg1/anchor4",
       "Opponent/segments/seg1/anchor3", false, true, false},
      {kSegments + 2, "", "", nullptr, nullptr, false, false, false},  // beyond the segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carried);
    reopenWith({.carried = c.carried});
    SceneObject* rearBefore = car().rear->parent();
    SceneObject* rearonBefore = car().rearon->parent();
    SceneObject& mine = thing("mine", "mine");
    mine.addChild("cap");
    mine.addChild("blast").addComponent<ParticleEffect>();
    enter(mine);
    EXPECT_EQ(car().i, c.carried - 1);
    if (!*c.rearParent) {
      EXPECT_EQ(car().rear->parent(), rearBefore);
      EXPECT_EQ(car().rearon->parent(), rearonBefore);
      EXPECT_FALSE(rearback().getforward);
      continue;
    }
    EXPECT_EQ(car().rear->parent(), &at(c.rearParent));
    EXPECT_EQ(car().rearon->parent(), &at(c.rearonParent));
    EXPECT_TRUE(rearback().getforward);
    EXPECT_EQ(rearback().i, c.backToStart ? 1 : 0);
    EXPECT_EQ(rearPiece().checky, c.checky);
    EXPECT_EQ(rearPiece().unchecky, c.unchecky);
    EXPECT_EQ(follows(0), &at(c.first));
    EXPECT_EQ(follows(1), &at(c.second));
  }
}

TEST_F(Slide1Test, WithoutARearPartSegmentsStillComeAndGo) {
  OpponentOptions opt;
  opt.withRear = false;
  openWith(opt);
  enter(thing("tire", "tire"));
  EXPECT_EQ(car().i, 1);
  EXPECT_EQ(shownMeshes(0), 4);
  SceneObject& mine = thing("mine", "mine");
  mine.addChild("cap");
  mine.addChild("blast").addComponent<ParticleEffect>();
  enter(mine);
  EXPECT_EQ(car().i, 0);
  EXPECT_EQ(shownMeshes(0), 0);
}

// --- speed zones and "dead" ---------------------------------------------------------------

// A zone under the waiting opponent reports a stay every physics step.
TEST_F(Slide1Test, TheZoneTimerDoesNotRestartAndDropsToTwentyEightEvenInsideTheZone) {
  openWith();
  SceneObject& zone = engine.world().createObject("zone");
  zone.setTag("speed");
  zone.transform().setLocalPosition(kOpponentStart);
  auto& box = zone.addComponent<BoxCollider>();
  box.setTrigger(true);
  box.setSize({4, 2, 6});
  zone.addComponent<MeshRenderer>();
  car().m1.name = "lit";
  car().m2.name = "dim";

  for (int f = 0; f < 10 && !car().waitc; ++f) engine.runFrame();
  ASSERT_TRUE(car().waitc);
  engine.runFrame();  // the first frame of the boost takes the timer's start
  EXPECT_EQ(car().speed, 37.0f);
  EXPECT_EQ(zone.getComponent<MeshRenderer>()->material.name, "lit");
  EXPECT_TRUE(car().firer->isPlaying());
  const float started = car().time;
  bool dropped = false;
  while (engine.time() < started + 3.5f && !dropped) {
    engine.runFrame();
    if (car().speed == 28.0f) {
      dropped = true;
      EXPECT_GT(engine.time() - started, 3.0f);
      EXPECT_LT(engine.time() - started, 3.0f + 1.5f * kFrame);
      EXPECT_FALSE(car().speedon);
      EXPECT_FALSE(car().firer->isPlaying());
    } else {
      EXPECT_EQ(car().time, started);  // staying in the zone does not restart the timer
      EXPECT_EQ(car().speed, 37.0f);
    }
    if (!dropped && engine.time() > started + 1.5f && engine.time() < started + 1.5f + kFrame) {
      SceneObject& other = thing("zone2", "speed");  // nor does another zone
      enter(other);
      stay(other);
      leave(other);
    }
  }
  ASSERT_TRUE(dropped);
  engine.runFrame();  // the next step inside the zone boosts again, with a new timer
  EXPECT_EQ(car().speed, 37.0f);
  EXPECT_GT(car().time, started + 3.0f);

  zone.setActive(false);  // gone from physics: the opponent leaves it
  engine.runFrame();
  EXPECT_EQ(zone.getComponent<MeshRenderer>()->material.name, "dim");
}

TEST_F(Slide1Test, ADestroyedOpponentStandsStillThoughABoostWasArmed) {
  openWith();
  chase().start = true;
  SceneObject& zone = thing("zone", "speed");
  zone.addComponent<MeshRenderer>();
  engine.runFrame();
  enter(zone);
  stay(zone);
  leave(zone);
  ASSERT_EQ(car().speed, 37.0f);
  engine.runFor(1.0f);
  enter(thing("pit", "dead"));
  EXPECT_EQ(car().speed, 0.0f);
  EXPECT_TRUE(car().expl->isPlaying());
  EXPECT_TRUE(car().wrecked());
  engine.runFor(3.0f);  // past the 3 s the boost would have lasted
  EXPECT_EQ(car().speed, 0.0f);
  EXPECT_NEAR(rb().velocity().z, 0.0f, 0.05f);

  // Nothing brings the wreck back to speed.
  SceneObject& zone2 = thing("zone2", "speed");
  enter(zone2);
  stay(zone2);
  enter(thing("tire", "tire"));
  enter(thing("block", "block"));
  engine.runFor(0.5f);
  EXPECT_EQ(car().speed, 0.0f);
  EXPECT_NEAR(rb().velocity().z, 0.0f, 0.05f);
}

TEST_F(Slide1Test, EachCollidersContactWithOnePickupCountsOnce) {
  openWith();
  SceneObject& tire = thing("tire", "tire");
  Contact first = contactWith(tire);
  Contact second = first;
  second.self = nullptr;  // another collider of ours
  car().triggerEnter(first);
  car().triggerEnter(second);  // another of our colliders touching the same tire
  EXPECT_EQ(car().i, 1);
  EXPECT_NEAR(car().speed, kOpponentSpeed + 0.3f, 1e-5f);
}

}  // namespace
}  // namespace axle::test
