// The car's contact rules for the track: gates, tires, blocks, deadly volumes, nitro, speed
// zones and boost pads, each acting once per obstacle whichever of the car's colliders touch it.
#include "car/obstacle_rules.h"

#include <gtest/gtest.h>

#include "car/obstacle_rig.h"
#include "car/scaler.h"

namespace axle::test {
namespace {

void expectScale(Vec3 actual, float expected) {
  EXPECT_NEAR(actual.x, expected, 1e-5f);
  EXPECT_NEAR(actual.y, expected, 1e-5f);
  EXPECT_NEAR(actual.z, expected, 1e-5f);
}

// A block with a mesh collider too and a child with its own box collider.
void addBlock(World& w, const std::string& name, bool solid, Vec3 at = {0, 0.5f, 10}) {
  SceneObject& block = ObstacleTest::obstacle(w, name, "block", at, solid);
  block.addComponent<MeshCollider>().setTrigger(!solid);
  block.addChild("cap").addComponent<BoxCollider>().setTrigger(!solid);
}

class BlockTest : public ObstacleTest, public ::testing::WithParamInterface<Hit> {
 protected:
  bool solid() const { return GetParam() == Hit::Solid; }
  void openWithBlock(int segments) {
    open(segments, [this](World& w) { addBlock(w, "block", solid()); });
  }
};

TEST_P(BlockTest, ABlockActsOnceAndSwitchesOffTheCollidersThatCouldHitAgain) {
  openWithBlock(2);
  flags().speedt = true;
  enter("block", "car/rw", GetParam());
  enter("block", "car/lw", GetParam());  // the other wheel in the same step
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed - 0.5f);
  EXPECT_FALSE(flags().speedt);
  EXPECT_TRUE(effect("rwp").isPlaying());
  EXPECT_TRUE(effect("lwp").isPlaying());
  EXPECT_FALSE(enabled("block"));
  EXPECT_FALSE(enabled("block/cap"));
  // The block's mesh collider goes only when the car ran into it; a trigger block keeps it.
  EXPECT_EQ(get<MeshCollider>("block").enabled(), !solid());
  EXPECT_FALSE(car().lost);
  EXPECT_FALSE(flags().end);
  EXPECT_EQ(car().i, 1) << "one segment for the one block";
}

TEST_P(BlockTest, ABlockMetWithoutASegmentDestroysTheCarAtOnce) {
  openWithBlock(0);
  enter("block", "car/body", GetParam());
  EXPECT_TRUE(car().lost);
  EXPECT_TRUE(flags().end);
  EXPECT_TRUE(effect("expl").isPlaying());
  EXPECT_FALSE(at("car/rw").activeSelf());
  EXPECT_FALSE(at("car/lw").activeSelf());
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed - 0.5f);
  EXPECT_EQ(car().i, 0);
}

TEST_P(BlockTest, SparksStillShowingAreNotRestarted) {
  openWithBlock(0);
  effect("rwp").play();
  const float started = effect("rwp").startedAt();
  engine.runFrames(3);
  enter("block", "car/body", GetParam());
  EXPECT_EQ(effect("rwp").startedAt(), started);
  EXPECT_FALSE(effect("lwp").isPlaying()) << "the left sparks follow the right ones";
}

TEST_P(BlockTest, ABlockWithoutChildrenStillActs) {
  open(0, [this](World& w) { obstacle(w, "block", "block", {0, 0.5f, 10}, solid()); });
  enter("block", "car/body", GetParam());
  EXPECT_FALSE(enabled("block"));
  EXPECT_TRUE(car().lost);
}

INSTANTIATE_TEST_SUITE_P(ByTriggerAndBySolidContact, BlockTest, ::testing::Values(Hit::Trigger, Hit::Solid),
                         [](const auto& param) { return param.param == Hit::Trigger ? "Trigger" : "Solid"; });

// A wall tagged "block" with a gate ("pass") in it, a scaler and an animator with a "scale" trigger.
void addWall(World& w) {
  SceneObject& wall = ObstacleTest::obstacle(w, "wall", "block", {0, 1, 10}, true);
  wall.addComponent<MeshCollider>();
  auto& animator = wall.addComponent<Animator>();
  AnimState idle;
  idle.name = "idle";
  idle.loop = true;
  idle.transitions.push_back({"scale", "pop"});
  AnimState pop;
  pop.name = "pop";
  animator.states = {idle, pop};
  animator.defaultState = "idle";
  wall.addComponent<scaler>();
  ObstacleTest::obstacle(w, "gate", "pass", {0, 1, 10}, false, &wall);
  w.createObject("pop", &wall).setActive(false);  // child 1: what the scaler pops
}

TEST_F(ObstacleTest, PassingAGateInABlockWallOpensTheWallAndStartsItsPop) {
  open(0, addWall);
  enter("wall/gate", "car/rw");
  enter("wall/gate", "car/lw");
  EXPECT_FALSE(enabled("wall"));
  EXPECT_FALSE(get<MeshCollider>("wall").enabled());
  EXPECT_TRUE(enabled("wall/gate")) << "the gate itself stays";
  EXPECT_TRUE(get<scaler>("wall").goscale);
  engine.runFrame();
  EXPECT_EQ(get<Animator>("wall").currentState(), "pop");
  EXPECT_TRUE(at("wall/pop").activeSelf());
  // The wall no longer hits: a contact that was already under way does nothing.
  EXPECT_FALSE(car().lost);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed);
}

TEST_F(ObstacleTest, AGateAtASceneRootOnlyBuzzes) {
  open(0, [](World& w) { obstacle(w, "gate", "pass", {0, 1, 10}); });
  enter("gate");
  EXPECT_TRUE(enabled("gate"));
  EXPECT_EQ(haptics.played(HapticKind::LightImpact), 1);
}

TEST_F(ObstacleTest, AGateWhoseFrameIsNoBlockLeavesTheFramesCollidersOn) {
  open(0, [](World& w) {
    SceneObject& frame = obstacle(w, "frame", "Untagged", {0, 1, 10}, true);
    obstacle(w, "gate", "pass", {0, 1, 10}, false, &frame);
  });
  enter("frame/gate");
  EXPECT_TRUE(enabled("frame"));
}

TEST_F(ObstacleTest, DeadEndsTheRunButLeavesTheWheelsOn) {
  open(1, [](World& w) { obstacle(w, "pit", "dead", {0, 0, 10}); });
  enter("pit", "car/rw");
  enter("pit", "car/lw");
  EXPECT_EQ(car().speed, 0.0f);
  EXPECT_TRUE(effect("expl").isPlaying());
  EXPECT_TRUE(flags().end);
  EXPECT_TRUE(car().lost);
  EXPECT_TRUE(at("car/rw").activeSelf());
  EXPECT_TRUE(at("car/lw").activeSelf());
  EXPECT_EQ(car().i, 1) << "a pit takes no segment";
}

TEST_F(ObstacleTest, EachNitroAddsOneAndGrowsTheFlamesByFivePercent) {
  open(0, [](World& w) {
    obstacle(w, "nitro1", "nitro", {0, 0.5f, 10});
    obstacle(w, "nitro2", "nitro", {0, 0.5f, 20});
  });
  enter("nitro1", "car/rw");
  enter("nitro1", "car/lw");  // one pickup under both wheels counts once
  EXPECT_TRUE(flags().nitro);
  EXPECT_TRUE(car().onenitro);
  EXPECT_TRUE(effect("firer").isPlaying());
  EXPECT_TRUE(effect("firel").isPlaying());
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 1);
  expectScale(at("car/firer").transform().localScale(), 1.05f);
  EXPECT_FALSE(get<MeshRenderer>("nitro1").enabled());

  const float started = effect("firer").startedAt();
  engine.runFrames(2);
  enter("nitro2");
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 2);
  EXPECT_EQ(effect("firer").startedAt(), started) << "the flames were started by the first nitro only";
  // The growth compounds and has no cap.
  expectScale(at("car/firer").transform().localScale(), 1.05f * 1.05f);
  expectScale(at("car/firel").transform().localScale(), 1.05f * 1.05f);
}

TEST_F(ObstacleTest, ContactsAfterTheCarWasDestroyedStillApply) {
  open(0, [](World& w) {
    obstacle(w, "pit", "dead", {0, 0, 10});
    obstacle(w, "nitro", "nitro", {0, 0.5f, 10});
  });
  enter("pit");
  enter("nitro");
  EXPECT_FLOAT_EQ(car().speed, 1.0f);
}

class SpeedTest : public ObstacleTest {
 protected:
  void SetUp() override {
    open(0, [](World& w) {
      obstacle(w, "zone", "speed", {0, 0.5f, 10});
      obstacle(w, "pad", "speedon", {0, 0.5f, 20});
    });
  }
};

TEST_F(SpeedTest, AZoneSets37OnItsFirstStepAndKeepsTheSpeedFromBefore) {
  enter("zone", "car/rw");
  enter("zone", "car/lw");
  stay("zone", "car/rw");
  stay("zone", "car/lw");
  EXPECT_FLOAT_EQ(car().speed, 37.0f);
  EXPECT_FLOAT_EQ(car().speedf, kStartSpeed);
  EXPECT_TRUE(car().speedon);
  EXPECT_TRUE(car().waitc);
  EXPECT_TRUE(flags().go);
  EXPECT_EQ(get<MeshRenderer>("zone").material, kZoneOn);
  const float wind = effect("wind1").startedAt();
  const float fire = effect("firer").startedAt();

  // Later steps inside: the speed is left alone, speedf still holds the speed from before,
  // the time-out is armed again and the running effects are not restarted.
  car().speed = 40;
  car().waitc = false;
  flags().go = false;
  engine.runFrames(3);
  stay("zone", "car/rw");
  EXPECT_FLOAT_EQ(car().speed, 40.0f);
  EXPECT_FLOAT_EQ(car().speedf, kStartSpeed);
  EXPECT_TRUE(car().waitc);
  EXPECT_TRUE(flags().go);
  EXPECT_EQ(effect("wind1").startedAt(), wind);
  EXPECT_EQ(effect("firer").startedAt(), fire);

  // The zone turns back when the last of the car's colliders has left it.
  leave("zone", "car/rw");
  EXPECT_EQ(get<MeshRenderer>("zone").material, kZoneOn);
  leave("zone", "car/lw");
  EXPECT_EQ(get<MeshRenderer>("zone").material, kZoneOff);
}

TEST_F(SpeedTest, AZoneDuringABoostPadKeeps63AndTheBoostEndsAt45) {
  enter("pad");
  stay("pad");
  EXPECT_FLOAT_EQ(car().speed, 63.0f);
  EXPECT_FLOAT_EQ(car().speedf, 45.0f);
  EXPECT_EQ(get<MeshRenderer>("pad").material, kZoneOn);
  stay("pad");  // a second step on the pad schedules nothing more
  enter("zone");
  stay("zone");
  EXPECT_FLOAT_EQ(car().speed, 63.0f);
  EXPECT_FLOAT_EQ(car().speedf, 45.0f) << "the zone's time-out will restore 45, not the speed before the pad";
  EXPECT_TRUE(car().waitc);

  engine.runFor(1.9f);
  car().speed = 63;  // the zone's time-out may have run meanwhile; the pad's end has not
  EXPECT_TRUE(car().speedon);
  engine.runFor(0.2f);
  EXPECT_FALSE(car().speedon);
  EXPECT_FLOAT_EQ(car().speed, 45.0f);
  // The zone's 3 s time-out comes later and restores speedf: 45 again, not the speed before the pad.
  engine.runFor(1.5f);
  EXPECT_FLOAT_EQ(car().speed, 45.0f);
}

TEST_F(SpeedTest, ABoostBuzzesOnceForOneSecondAtHalfStrength) {
  for (const char* boost : {"zone", "pad"}) {
    SCOPED_TRACE(boost);
    car().speedon = false;
    const int before = haptics.continuousCalls();
    enter(boost);
    for (int step = 0; step < 3; ++step) stay(boost);
    ASSERT_EQ(haptics.continuousCalls(), before + 1) << "the buzz comes with the first step only";
    const HapticCall call = haptics.recent().back();
    EXPECT_EQ(call.type, HapticCall::Type::Continuous);
    EXPECT_FLOAT_EQ(call.intensity, 0.5f);
    EXPECT_FLOAT_EQ(call.sharpness, 0.0f);
    EXPECT_FLOAT_EQ(call.duration, 1.0f);
    leave(boost);
  }
}

TEST_F(SpeedTest, APadsPendingEndOverridesASpeedSetMeanwhile) {
  enter("pad");
  stay("pad");
  engine.runFor(1.0f);
  car().speed = 28;  // as the finish line sets it
  engine.runFor(1.1f);
  EXPECT_FLOAT_EQ(car().speed, 45.0f);
}

TEST_F(ObstacleTest, EachRulePlaysItsHapticThroughTheGate) {
  struct Case {
    const char* tag;
    HapticKind kind;  // None: no one-shot haptic
  };
  const Case cases[] = {{"pass", HapticKind::LightImpact},
                        {"tire", HapticKind::SoftImpact},
                        {"block", HapticKind::RigidImpact},
                        {"nitro", HapticKind::None},
                        {"dead", HapticKind::None}};
  open(2, [&](World& w) {
    float z = 10;
    for (const Case& c : cases) obstacle(w, c.tag, c.tag, {0, 0.5f, z += 5});
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto before = haptics.recent().size();
    enter(c.tag);
    const auto calls = haptics.recent();
    if (c.kind == HapticKind::None) {
      EXPECT_EQ(calls.size(), before);
    } else {
      ASSERT_EQ(calls.size(), before + 1);
      EXPECT_EQ(calls.back().kind, c.kind);
    }
  }
  // With vibration switched off in the settings nothing plays.
  store.writeInt("vibrate", 1);
  const auto before = haptics.recent().size();
  enter("block", "car/body", Hit::Solid);
  EXPECT_EQ(haptics.recent().size(), before);
}

TEST_F(ObstacleTest, ThreeTiresAndTwoBlocksLeaveTheCarOneAndAQuarterFasterWithOneSegment) {
  open(0, [](World& w) {
    for (int k = 0; k < 3; ++k) obstacle(w, "tire" + std::to_string(k), "tire", {0, 0.5f, 10.0f + k});
    for (int k = 0; k < 2; ++k) addBlock(w, "block" + std::to_string(k), false, {0, 0.5f, 20.0f + k});
  });
  for (const char* name : {"tire0", "tire1", "tire2", "block0", "block1"}) enter(name);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 1.25f);
  EXPECT_EQ(car().i, 1);
  EXPECT_FALSE(car().lost);
  EXPECT_FALSE(flags().speedt) << "the last block cleared the tire boost";
}

// Through the physics: the car drives over the obstacle and each of its colliders reports it.
class DriveOverTest : public ObstacleTest {
 protected:
  // A flat obstacle wide enough for both wheels and low enough to miss the body.
  static SceneObject& underBothWheels(World& w, std::string name, std::string tag, bool solid = false) {
    SceneObject& o = obstacle(w, std::move(name), std::move(tag), {0, 0.25f, 6}, solid);
    o.getComponent<BoxCollider>()->setSize({3, 0.3f, 0.5f});
    return o;
  }
};

TEST_F(DriveOverTest, ATireSpanningBothWheelsGainsOneSegmentAndThreeQuarters) {
  open(0, [](World& w) { underBothWheels(w, "tire", "tire"); });
  driveThrough(9);
  EXPECT_EQ(car().i, 1);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 0.75f);
}

TEST_F(DriveOverTest, ANitroSpanningBothWheelsCountsOnce) {
  open(0, [](World& w) { underBothWheels(w, "nitro", "nitro"); });
  driveThrough(9);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 1);
  expectScale(at("car/firer").transform().localScale(), 1.05f);
}

TEST_F(DriveOverTest, BothWheelsIntoOneBlockWithOneSegmentLeaveNoSegmentAndALiveCar) {
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "trigger");
    open(1, [solid](World& w) { underBothWheels(w, "block", "block", solid); });
    driveThrough(9);
    EXPECT_EQ(car().i, 0);
    EXPECT_FALSE(car().lost);
    EXPECT_FALSE(flags().end);
    EXPECT_FLOAT_EQ(car().speed, kStartSpeed - 0.5f);
    EXPECT_TRUE(at("car/rw").activeSelf());
  }
}

TEST_F(DriveOverTest, ASpeedZoneBoostsOnceAndTurnsBackWhenTheCarHasLeft) {
  open(0, [](World& w) { underBothWheels(w, "zone", "speed"); });
  driveThrough(6);
  EXPECT_FLOAT_EQ(car().speed, 37.0f);
  EXPECT_FLOAT_EQ(car().speedf, kStartSpeed);
  EXPECT_EQ(get<MeshRenderer>("zone").material, kZoneOn);
  driveThrough(9);
  EXPECT_EQ(get<MeshRenderer>("zone").material, kZoneOff);
}

}  // namespace
}  // namespace axle::test
