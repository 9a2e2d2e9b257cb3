// Bodies under gravity, driven by velocity, switched to kinematic, moved by game code; and the
// same run twice.
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

namespace axle::test {
namespace {

using MotionTest = PhysicsTest;

// The crate's centre drops 2.5 m, which takes about 0.7 s, so the 3 s simulated in total leave
// over 2 s for it to settle. At half a second it has fallen about 1.2 m and is still in the air.
TEST_F(MotionTest, BoxFallsAndComesToRestOnTheGround) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    ground(w);
    rb = &body(box(w, "crate", {0, 3, 0}, {1, 1, 1}));
  });
  simulate(0.5f);
  EXPECT_LT(rb->transform().position().y, 2.0f) << "gravity pulls it down";
  simulate(2.5f);
  const Vec3 p = rb->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f) << "resting on the top face at y = 0";
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_LT(length(rb->velocity()), 0.05f);
  EXPECT_LT(angle(rb->transform().rotation(), Quat::identity()), 0.5f);
}

// The two ground boxes meet at x = 0 with their tops level. Driver leaves the vertical speed to
// physics, so an upward or downward kick from the seam stays visible in the velocity read after
// each step.
TEST_F(MotionTest, DrivenBodyCrossesASeamBetweenGroundBoxesWithoutBumping) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    ground(w, {-5, -0.5f, 0}, {10, 1, 4});
    ground(w, {5, -0.5f, 0}, {10, 1, 4});
    SceneObject& car = box(w, "car", {-4, 0.5f, 0}, {1, 1, 2});
    rb = &body(car);
    rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
    car.addComponent<Driver>().velocity = {8, 0, 0};
  });
  // At 8 m/s this covers about 2.4 m from x = -4, so the car is still short of the seam when
  // measuring begins and the landing doesn't count as a bump.
  simulate(0.3f);  // settle onto the first box
  float worstVertical = 0;
  // Starts far above the driven speed of 8, so the first step measured replaces it.
  float slowest = 100;
  // The time limit ends the loop if the car gets stuck, and the position check below then fails
  // instead of the test hanging.
  while (rb->transform().position().x < 3.0f && engine.time() < 5.0f) {
    steps(1);
    worstVertical = std::max(worstVertical, std::fabs(rb->velocity().y));
    slowest = std::min(slowest, rb->velocity().x);
  }
  EXPECT_GE(rb->transform().position().x, 3.0f) << "it crossed the seam at x = 0";
  EXPECT_LT(worstVertical, 0.3f);
  EXPECT_GT(slowest, 7.5f) << "no snag at the seam";
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

// A car on two wheel boxes, driven at a steady speed, whose step ends with the wheels' front
// faces a hair into the next box of a flush seam (less than the wheels sink into the ground):
// it must ride over, or a car driven by velocity stops dead there for good.
TEST_F(MotionTest, WheelBoxesNeverCatchOnAFlushSeamWhereverAStepEnds) {
  constexpr float kSeam = 10.0f;
  constexpr float kWheelHalf = 0.4f;
  const float shares[] = {0.05f, 0.3f, 0.6f, 0.95f, 2.0f};  // of the depth the wheels sink
  for (float share : shares) {
    SCOPED_TRACE(share);
    SceneObject* car = nullptr;
    Driver* driver = nullptr;
    load([&](World& w) {
      ground(w, {0, -0.5f, 0}, {10, 1, 20});
      ground(w, {0, -0.5f, kSeam + 10}, {10, 1, 20});
      car = &w.createObject("car");
      // The wheels are centred 0.4 above the car's origin and are 0.4 in half height, so their
      // bottoms lie level with the origin. The car thus starts 1 cm above the ground, and its y
      // later tells directly how deep the wheels sit.
      car->transform().setLocalPosition({0, 0.01f, kSeam - 5});
      RigidBody& rb = body(*car);
      rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
      box(w, "rw", {3.4f, kWheelHalf, 0}, {0.35f, 2 * kWheelHalf, 2 * kWheelHalf}, false, car);
      box(w, "lw", {-3.4f, kWheelHalf, 0}, {0.35f, 2 * kWheelHalf, 2 * kWheelHalf}, false, car);
      box(w, "collider", {0, 3.5f, 0}, {1.3f, 0.5f, 2.4f}, false, car);
      driver = &car->addComponent<Driver>();
    });
    driver->velocity = {0, 0, 1};
    simulate(0.5f);  // settle onto the first box, creeping forward
    const float sink = -car->transform().position().y;
    // Every share is multiplied by the sink. At zero, all the cases would collapse into the same
    // exactly flush position.
    ASSERT_GT(sink, 0.0f) << "resting wheels sit a little into the ground";
    const Vec3 at = car->transform().position();
    // The front faces are kWheelHalf ahead of the origin, so this puts them share * sink past the
    // seam. With a sink of 0.01 and a share of 0.6 they end up 0.006 inside the next box.
    car->transform().setLocalPosition({at.x, at.y, kSeam - kWheelHalf + share * sink});
    driver->velocity = {0, 0, 28};
    // Thirty steps of 0.02 s at 28 m/s cover 16.8 m, from about z = 9.6 to 26.4. That is well past
    // the z = 20 checked and still on the second box, which ends at z = 30.
    steps(30);
    EXPECT_GT(car->transform().position().z, kSeam + 10) << "stopped at z " << car->transform().position().z;
  }
}

// There is no ground here, so a stop in mid-air can come only from the kinematic switch.
TEST_F(MotionTest, BodySwitchedToKinematicStopsMovingAndBackFallsAgain) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    rb = &body(box(w, "crate", {0, 10, 0}, {1, 1, 1}));
    rb->setVelocity({2, 0, 0});
  });
  simulate(0.5f);
  rb->setKinematic(true);
  // The reference pose is taken after a step with the switch in force, which lets the comparison
  // below demand exact equality.
  steps(1);
  const Vec3 frozen = rb->transform().position();
  simulate(1.0f);
  EXPECT_EQ(rb->transform().position(), frozen);
  EXPECT_EQ(rb->velocity(), Vec3{});

  rb->setKinematic(false);
  simulate(0.5f);
  EXPECT_LT(rb->transform().position().y, frozen.y - 0.5f) << "dynamic again, it falls";
  // Had the 2 m/s sideways speed come back, the crate would be about 1 m off after this half
  // second.
  EXPECT_NEAR(rb->transform().position().x, frozen.x, 1e-4f) << "no velocity was kept from before";
}

TEST_F(MotionTest, VelocityWriteReachesTheNextStepAndReadShowsTheSimulatedOne) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    rb = &body(box(w, "puck", {0, 5, 0}, {1, 1, 1}));
    // Without gravity or a floor, the velocity written by the test is the sole cause of movement.
    rb->useGravity = false;
  });
  rb->setVelocity({0, 0, 5});
  EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 5})) << "a read before the step returns what was set";
  steps(1);
  EXPECT_NEAR(rb->transform().position().z, 5 * 0.02f, 1e-5f);
  rb->setVelocity({0, 0, 0});
  // If the zero were not taken up, these five steps would carry the puck another 0.5 m.
  steps(5);
  EXPECT_NEAR(rb->transform().position().z, 5 * 0.02f, 1e-5f);
}

TEST_F(MotionTest, EditorSettingsShapeTheMotion) {
  struct Case {
    const char* name;
    std::function<void(RigidBody&)> set;
    Vec3 start;
    Vec3 expect;  // after 1 s
    float tolerance;
  };
  // The gravity row sums 50 steps, each moving by the speed reached in that step: 9.81 * 0.02 *
  // 0.02 * (1 + ... + 50) is about 5.0, or 1.02 times the textbook half g t squared. In the frozen
  // rows a blocked axis ignores both its starting speed and gravity, while a free x still travels
  // 3 m.
  const Case cases[] = {
      {"no gravity keeps still", [](RigidBody& rb) { rb.useGravity = false; }, {}, {0, 0, 0}, 1e-5f},
      {"gravity", [](RigidBody&) {}, {}, {0, -0.5f * 9.81f * 1.02f, 0}, 0.1f},
      {"frozen Y", [](RigidBody& rb) { rb.freezePositionY = true; }, {3, 4, 0}, {3, 0, 0}, 1e-4f},
      {"frozen X",
       [](RigidBody& rb) { rb.freezePositionX = rb.freezePositionY = true; },
       {3, 4, 0},
       {0, 0, 0},
       1e-4f},
      // Each step keeps 1 / (1 + 2 * 0.02) of the speed: 0.08 * sum of 1.04^-n for n = 1..50
      {"drag", [](RigidBody& rb) { rb.useGravity = false, rb.drag = 2; }, {4, 0, 0}, {1.7186f, 0, 0}, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody* rb = nullptr;
    load([&](World& w) {
      rb = &body(box(w, "probe", {}, {1, 1, 1}));
      c.set(*rb);
      rb->setVelocity(c.start);
    });
    // Counted in steps, not seconds, because the drag and gravity results depend on exactly 50 of
    // them.
    steps(50);
    const Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, c.expect.x, c.tolerance);
    EXPECT_NEAR(p.y, c.expect.y, c.tolerance);
    EXPECT_NEAR(p.z, c.expect.z, c.tolerance);
  }
}

TEST_F(MotionTest, TransformMovedByGameCodeTeleportsTheBody) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    ground(w);
    rb = &body(box(w, "crate", {0, 0.5f, 0}, {1, 1, 1}));
  });
  simulate(0.5f);
  // The jump must not be turned into speed: 4 m within one 0.02 s step would be 200 m/s, and the x
  // checks would fail at once.
  rb->transform().setPosition({4, 3, 0});
  rb->transform().setRotation(Quat::euler(0, 90, 0));
  steps(1);
  EXPECT_NEAR(rb->transform().position().x, 4, 1e-4f);
  // One step of gravity lowers it by about 4 mm. Being strictly below 3 shows that the body was
  // simulated from its new place, and being above 2.9 that it kept no fall speed.
  EXPECT_LT(rb->transform().position().y, 3.0f);
  EXPECT_GT(rb->transform().position().y, 2.9f);
  EXPECT_LT(angle(rb->transform().rotation(), Quat::euler(0, 90, 0)), 0.5f);
  simulate(2);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f) << "and it lands where it was put";
  EXPECT_NEAR(rb->transform().position().x, 4, 1e-3f);
}

TEST_F(MotionTest, CompoundChildFollowsItsTransformAndLiftsTheBody) {
  RigidBody* rb = nullptr;
  SceneObject* wheel = nullptr;
  load([&](World& w) {
    ground(w);
    SceneObject& car = w.createObject("car");
    car.transform().setLocalPosition({0, 1, 0});
    rb = &body(car);
    rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
    box(w, "chassis", {0, 0, 0}, {1, 0.5f, 2}, false, &car);
    // The wheel reaches 0.5 below the car's origin and the chassis just 0.25, so the wheel alone
    // carries the car.
    wheel = &box(w, "wheel", {0, -0.25f, 0}, {0.5f, 0.5f, 0.5f}, false, &car);
  });
  simulate(1.5f);
  // The wheel's bottom (0.5 below the car's origin) rests on the ground.
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  // Lowered a little every frame, as steering does.
  for (int frame = 0; frame < 90; ++frame) {
    const Vec3 p = wheel->transform().localPosition();
    // The wheel has 1 m to go, which takes 50 of the 90 frames. Its bottom ends 1.5 below the
    // origin, hence the height expected at the end.
    wheel->transform().setLocalPosition(approach(p, {0, -1.25f, 0}, 0.02f));
    engine.runFrame();
  }
  simulate(0.5f);
  EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.02f) << "the lowered wheel pushed the body up";
}

// Falling, tumbling boxes.
void tumbleScene(World& w, std::vector<RigidBody*>& bodies) {
  // The scene can be built more than once with the same vector. Without clearing, pointers to the
  // bodies of the earlier load would stay in front of the new ones.
  bodies.clear();
  ground(w);
  for (int i = 0; i < 6; ++i) {
    SceneObject& o = box(w, "b" + std::to_string(i), {0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, {1, 1, 1});
    // Differing tilts and sideways offsets make the boxes hit each other unevenly, so a small
    // difference between runs has many contacts in which to grow.
    o.transform().setLocalRotation(Quat::euler(10.0f * i, 20.0f * i, 5.0f));
    bodies.push_back(&body(o));
  }
}

// Gives seven floats per body, position and then rotation, in the order the bodies were built.
// Index 1 is therefore the height of the first box.
std::vector<float> poses(const std::vector<RigidBody*>& bodies) {
  std::vector<float> out;
  for (RigidBody* rb : bodies) {
    const Vec3 p = rb->transform().position();
    const Quat q = rb->transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  // Stricter than comparing floats: 0 and -0 count as different. The size check comes first so
  // that memcmp can't read past the shorter vector.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Builds its own scenes, physics and engine, so that no state passes from one run to the next. The
// engine is declared after the two it points to and is therefore destroyed before them.
std::vector<float> tumbleRun() {
  CodeScenes scenes;
  BulletPhysics physics;
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.setPhysics(&physics);
  std::vector<RigidBody*> bodies;
  engine.start(scenes.add([&](World& w) { tumbleScene(w, bodies); }));
  engine.runFor(3);
  return poses(bodies);
}

TEST(Determinism, TwoIdenticalRunsGiveIdenticalPoses) {
  const std::vector<float> first = tumbleRun();
  EXPECT_TRUE(sameBits(first, tumbleRun()));
  // The first box starts at a height of exactly 1. Without this check, two runs in which nothing
  // moved would pass as identical.
  EXPECT_LT(first[1], 1.0f) << "they did fall";
}

// Unlike the test above, both runs share one engine and one physics object, so anything left over
// from the first load would show up in the second.
TEST_F(MotionTest, ReloadedSceneReplaysTheFirstRunBitForBit) {
  std::vector<RigidBody*> bodies;
  const int scene = scenes.add([&](World& w) { tumbleScene(w, bodies); });
  auto run = [&] {
    engine.loadScene(scene);
    // Runs until 150 steps, 3 s of physics, have been taken. Poses can match bit for bit only
    // after equal numbers of steps, whatever the engine's clock shows when a run begins.
    for (int taken = 0; taken < 150;) {
      engine.runFrame();
      taken += engine.physicsStepsLastFrame();
    }
    return poses(bodies);
  };
  // The poses are copied out as plain floats before the second load replaces the bodies.
  const std::vector<float> first = run();
  EXPECT_TRUE(sameBits(first, run()));
}

}  // namespace
}  // namespace axle::test
