// Trigger and collision callbacks: who gets them, how often, in which order, and what ends a
// contact.
#include "physics_fixture.h"

namespace axle::test {
namespace {

// Builds small scenes, advances the physics and checks the lines that spies write for their
// callbacks. A test fills the world inside load(), puts a spy on the objects it wants to listen
// to, and moves on with steps() or simulate(). The spies share one log, whose lines read
// receiver:event:other, as in "car:triggerEnter:gate", so both the number and the order of
// callbacks can be compared. Where a test clears the log before a change, the lines that follow
// belong to that change alone.
class ContactTest : public PhysicsTest {
 protected:
  // A floating 1 m cube "car" with a rigid body (no gravity) and a spy.
  RigidBody& car(World& w, Vec3 at) {
    SceneObject& o = box(w, "car", at, {1, 1, 1});
    RigidBody& rb = body(o);
    // The scenes that use this helper have no ground, so with gravity the car would drop away from
    // its place or path.
    rb.useGravity = false;
    spy(o, "car");
    return rb;
  }
};

TEST_F(ContactTest, BodyPassingThroughATriggerGetsOneEnterStaysInsideAndOneExit) {
  load([&](World& w) {
    spy(box(w, "gate", {0, 0, 0}, {1, 2, 1}, true), "gate");
    car(w, {-3, 0, 0}).object().addComponent<Driver>().velocity = {4, 0, 0};
  });
  // In 2 s at 4 m/s the car goes from x = -3 to x = 5. Car and gate are each 1 m long in x, so
  // they overlap from x = -1 to x = 1, which takes 0.5 s or 25 steps of 0.02 s.
  simulate(2);
  const ContactLog carLines = linesOf("car:");
  ASSERT_GE(carLines.size(), 22u) << "about 25 steps overlap the gate";
  EXPECT_EQ(carLines.front(), "car:triggerEnter:gate");
  EXPECT_EQ(carLines.back(), "car:triggerExit:gate");
  for (std::size_t i = 1; i + 1 < carLines.size(); ++i) EXPECT_EQ(carLines[i], "car:triggerStay:gate") << i;
  EXPECT_EQ(count("gate:triggerEnter:car"), 1);
  EXPECT_EQ(count("gate:triggerExit:car"), 1);
  // The gate must hear as many stays as the car, whose lines also include one enter and one exit.
  EXPECT_EQ(count("gate:triggerStay:car"), static_cast<int>(carLines.size()) - 2);
}

// A touching solid pair lasts until its colliders are more than the 2 cm contact offset apart:
// a hair's gap keeps it, a clear gap ends it.
TEST_F(ContactTest, ASolidContactLastsUntilTheCollidersAreMoreThanTwoCentimetresApart) {
  SceneObject* crate = nullptr;
  RigidBody* rb = nullptr;
  load([&](World& w) {
    ground(w);
    crate = &box(w, "crate", {0, 0.5f, 0}, {1, 1, 1});
    rb = &body(*crate);
    spy(*crate, "crate");
  });
  simulate(0.5f);
  ASSERT_EQ(count("crate:collisionEnter:ground"), 1);
  // With gravity on, the crate would fall back and close the gap that the cases below set.
  rb->useGravity = false;
  struct Case {
    float gap;
    bool lasts;
  };
  // The order matters because the log is not cleared between cases: the two gaps below 0.02 m must
  // still count no exit, and the one gap that ends the contact comes last.
  for (const Case c : {Case{0.005f, true}, Case{0.015f, true}, Case{0.06f, false}}) {
    SCOPED_TRACE(c.gap);
    // Any speed left over from settling would change the gap during the two steps.
    rb->setVelocity({});
    crate->transform().setLocalPosition({0, 0.5f + c.gap, 0});
    steps(2);
    EXPECT_EQ(count("crate:collisionExit:ground"), c.lasts ? 0 : 1);
  }
}

TEST_F(ContactTest, CallbacksReachTheColliderObjectAndTheBodyObjectOnce) {
  load([&](World& w) {
    // The body's object has no collider of its own; the only shape is the child "sensor". The car
    // can therefore hear of the gate only through its body. Sensor and gate are both triggers, and
    // the pair still reports.
    SceneObject& o = w.createObject("car");
    o.transform().setLocalPosition({-3, 0, 0});
    body(o).useGravity = false;
    spy(o, "car");
    o.addComponent<Driver>().velocity = {4, 0, 0};
    spy(box(w, "sensor", {}, {1, 1, 1}, true, &o), "sensor");
    spy(box(w, "gate", {0, 0, 0}, {1, 2, 1}, true), "gate");
  });
  simulate(2);
  EXPECT_EQ(count("car:triggerEnter:gate"), 1);
  EXPECT_EQ(count("sensor:triggerEnter:gate"), 1);
  EXPECT_EQ(count("gate:triggerEnter:sensor"), 1) << "the contact names the collider's object";
  EXPECT_EQ(count("car:triggerExit:gate"), 1);
  EXPECT_EQ(count("sensor:triggerExit:gate"), 1);
}

// Ground, a solid block 3 m ahead and an upright car driven into it at 4 m/s; the car's spy
// is returned for the test to hook.
class BlockTest : public ContactTest {
 protected:
  // The block's near face is at x = 2.5 and the car's front starts at x = 0.5, so they meet after
  // about half a second. The returned spy belongs to the loaded scene, and a callback set on it
  // before simulate() is in place for the first contact.
  ContactSpy& driveIntoBlock() {
    ContactSpy* carSpy = nullptr;
    load([&](World& w) {
      ground(w);
      spy(box(w, "block", {3, 0.5f, 0}, {1, 1, 4}), "block");
      SceneObject& o = box(w, "car", {0, 0.5f, 0}, {1, 1, 1});
      rb = &body(o);
      // Frozen rotation keeps the car upright while it pushes against the block.
      rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
      carSpy = &spy(o, "car");
      o.addComponent<Driver>().velocity = {4, 0, 0};
    });
    return *carSpy;
  }
  // Null until driveIntoBlock() has run.
  RigidBody* rb = nullptr;
};

TEST_F(BlockTest, SolidBlockGivesOneCollisionEnterWhileTheBodyPushesAgainstIt) {
  driveIntoBlock();
  simulate(3);
  EXPECT_EQ(count("car:collisionEnter:block"), 1);
  EXPECT_EQ(count("block:collisionEnter:car"), 1);
  EXPECT_EQ(count("car:collisionExit:block"), 0);
  EXPECT_EQ(count("car:collisionEnter:ground"), 1);
  EXPECT_EQ(count("car:collisionExit:ground"), 0) << "resting contact does not flicker";
  // The face at 2.5 less half the car's length gives 2.0; the other 5 cm are tolerance.
  EXPECT_LT(rb->transform().position().x, 2.05f) << "the block stops it";
}

TEST_F(BlockTest, BlockWhoseColliderIsDisabledInTheEnterCallbackLetsTheBodyPass) {
  driveIntoBlock().onCollisionEnter = [](const Contact& c) {
    // The car also touches the ground, so without the name check this would act on the ground's
    // collider as well.
    if (c.otherObject->name() == "block") c.otherObject->getComponent<BoxCollider>()->setEnabled(false);
  };
  simulate(3);
  // Unhindered, the car covers up to 12 m in 3 s, and the block ends at x = 3.5, so a position
  // beyond 6 means it drove through.
  EXPECT_GT(rb->transform().position().x, 6.0f);
  EXPECT_EQ(count("car:collisionEnter:block"), 1);
  EXPECT_EQ(count("block:collisionEnter:car"), 1) << "the block side of the same contact still hears of it";
  EXPECT_EQ(count("car:collisionExit:block"), 1);
  EXPECT_EQ(count("block:collisionExit:car"), 1);
}

TEST_F(ContactTest, ColliderTurnedOffByAnEarlierCallbackOfTheStepGetsNoEnterAndNoExit) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    // The gate is added before the block so that its pair is reported first. Its callback then
    // turns the block off before the block's pair has its turn, and a pair that never sent an
    // enter owes no exit.
    box(w, "gate", {0, 0, 5}, {2, 2, 1}, true);
    spy(box(w, "block", {0, 0, 5.5f}, {2, 2, 1}), "block");
    rb = &car(w, {0, 0, 0});
    rb->object().getComponent<ContactSpy>()->onTriggerEnter = [](const Contact& c) {
      if (c.otherObject->name() == "gate")
        c.otherObject->world()->find("block")->getComponent<BoxCollider>()->setEnabled(false);
    };
  });
  steps(1);
  // At z = 5 the car spans 4.5 to 5.5, the same as the gate, and reaches half a metre into the
  // block, which starts at 5.0.
  rb->transform().setPosition({0, 0, 5});  // into the gate and the block at once
  steps(3);
  EXPECT_EQ(count("car:triggerEnter:gate"), 1);
  EXPECT_TRUE(linesOf("block:").empty());
  EXPECT_EQ(count("car:collisionEnter:block"), 0);
  EXPECT_EQ(count("car:collisionExit:block"), 0);
}

TEST_F(ContactTest, ColliderTurnedOffByAnEarlierStayOfTheStepGetsNoStay) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    // Added before the zone, so the gate's stay is delivered first and can still stop the zone's
    // stay in the same step.
    box(w, "gate", {0, 0, 0}, {4, 4, 4}, true);
    spy(box(w, "zone", {0, 0, 0}, {4, 4, 4}, true), "zone");
    rb = &car(w, {0, 0, 0});
  });
  steps(3);
  ASSERT_GT(count("car:triggerStay:zone"), 0) << "the car sits in both";
  // Hooked only after the zone has been entered and has sent stays; set earlier, it could turn the
  // zone off before there was a stay to lose.
  rb->object().getComponent<ContactSpy>()->onTriggerStay = [](const Contact& c) {
    if (c.otherObject->name() == "gate")
      c.otherObject->world()->find("zone")->getComponent<BoxCollider>()->setEnabled(false);
  };
  log.clear();
  steps(1);
  EXPECT_EQ(count("car:triggerStay:gate"), 1);
  EXPECT_EQ(count("car:triggerStay:zone"), 0);
  EXPECT_EQ(count("zone:triggerStay:car"), 0);
}

TEST_F(ContactTest, WheelMovedSidewaysEntersATriggerAtItsNewPlaceOnlyAfterItMoved) {
  SceneObject* wheel = nullptr;
  load([&](World& w) {
    SceneObject& o = w.createObject("car");
    body(o).useGravity = false;
    spy(o, "car");
    box(w, "chassis", {}, {1, 0.5f, 2}, false, &o);
    wheel = &box(w, "wheel", {0.5f, -0.25f, 0}, {0.3f, 0.5f, 0.5f}, false, &o);
    spy(*wheel, "wheel");
    spy(box(w, "zone", {2.5f, -0.25f, 0}, {0.5f, 0.5f, 0.5f}, true), "zone");
  });
  simulate(0.5f);
  // The wheel overlaps the chassis, in x from 0.35 to 0.5, yet nothing is logged: two colliders of
  // one body do not report each other.
  EXPECT_TRUE(log.empty());
  wheel->transform().setLocalPosition({2.5f, -0.25f, 0});
  steps(1);
  // For one contact the collider's own object hears first, then the object with the body, then the
  // other side.
  EXPECT_EQ(log, (ContactLog{"wheel:triggerEnter:zone", "car:triggerEnter:zone", "zone:triggerEnter:wheel"}));
  log.clear();
  wheel->transform().setLocalPosition({0.5f, -0.25f, 0});
  steps(1);
  EXPECT_EQ(log, (ContactLog{"wheel:triggerExit:zone", "car:triggerExit:zone", "zone:triggerExit:wheel"}));
}

TEST_F(ContactTest, PairsEndingBecauseOneSideWentAwaySendExits) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& zone, SceneObject& car)> act;
    ContactLog expect;
  };
  // A deactivated or destroyed object hears nothing, so only the other side gets an exit; with
  // just its collider disabled, the zone still hears its own. After a destroy the line has a dash
  // in place of the name, but the tag is still known: "Finish" for the zone, "Untagged" for the
  // car.
  const Case cases[] = {
      {"zone deactivated",
       [](SceneObject& zone, SceneObject&) { zone.setActive(false); },
       {"car:triggerExit:zone"}},
      {"zone collider disabled",
       [](SceneObject& zone, SceneObject&) { zone.getComponent<BoxCollider>()->setEnabled(false); },
       {"zone:triggerExit:car", "car:triggerExit:zone"}},
      {"zone destroyed",
       [](SceneObject& zone, SceneObject&) { zone.destroy(); },
       {"car:triggerExit:-Finish"}},
      {"car deactivated",
       [](SceneObject&, SceneObject& carObject) { carObject.setActive(false); },
       {"zone:triggerExit:car"}},
      {"car destroyed",
       [](SceneObject&, SceneObject& carObject) { carObject.destroy(); },
       {"zone:triggerExit:-Untagged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* zone = nullptr;
    SceneObject* carObject = nullptr;
    log.clear();
    load([&](World& w) {
      zone = &box(w, "zone", {}, {2, 2, 2}, true);
      zone->setTag("Finish");
      spy(*zone, "zone");
      carObject = &car(w, {}).object();
    });
    steps(3);
    ASSERT_EQ(count("car:triggerEnter:zone"), 1);
    log.clear();
    c.act(*zone, *carObject);
    steps(3);  // a destroyed object goes at the end of its frame
    // Only exits are compared, because an object marked for destruction lasts until the end of its
    // frame and the pair may still log a stay before that.
    ContactLog exits;
    for (const auto& line : log)
      if (line.find("Exit") != std::string::npos) exits.push_back(line);
    EXPECT_EQ(exits, c.expect);
  }
}

TEST_F(ContactTest, ReactivatedColliderEntersAgain) {
  // Either side of the pair goes away for a while: the static zone or the car's own sensor.
  for (const char* toggled : {"zone", "sensor"}) {
    SCOPED_TRACE(toggled);
    log.clear();
    load([&](World& w) {
      box(w, "zone", {}, {2, 2, 2}, true);
      SceneObject& o = w.createObject("car");
      body(o).useGravity = false;
      spy(o, "car");
      box(w, "sensor", {}, {1, 1, 1}, true, &o);
    });
    steps(2);
    ASSERT_EQ(count("car:triggerEnter:zone"), 1);
    // Switching off the sensor leaves the car's object and its spy active, so the same three lines
    // are expected in both cases.
    SceneObject* target = engine.world().findPath(toggled == std::string("zone") ? "zone" : "car/sensor");
    log.clear();
    target->setActive(false);
    steps(2);
    target->setActive(true);
    steps(2);
    // The exit comes once over the two steps without the collider. After it returns, the first
    // step gives a new enter and the second a stay.
    EXPECT_EQ(log, (ContactLog{"car:triggerExit:zone", "car:triggerEnter:zone", "car:triggerStay:zone"}));
  }
}

TEST_F(ContactTest, EventsComeInSceneOrderExitsFirstWhateverTheMemoryOrder) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    // Allocated last to first, added first to last: memory order is the reverse of scene order.
    std::vector<std::unique_ptr<SceneObject>> zones;
    for (const char* name : {"c", "b", "a"}) zones.push_back(std::make_unique<SceneObject>(name));
    for (int i = 2; i >= 0; --i) {
      // The scene order follows these addRoot calls: index 2 holds "a", so the roots are added as
      // a, b, c. The move hands ownership to the world.
      SceneObject& z = w.addRoot(std::move(zones[static_cast<std::size_t>(i)]));
      auto& c = z.addComponent<BoxCollider>();
      c.setTrigger(true);
      c.setSize({2, 2, 2});
    }
    box(w, "far", {10, 0, 0}, {2, 2, 2}, true);
    rb = &car(w, {10, 0, 0});
  });
  steps(2);
  log.clear();
  rb->transform().setPosition({0, 0, 0});  // out of "far", into a, b and c at once
  steps(1);
  // "far" was added after a, b and c, yet its exit comes before their enters: exits go first, and
  // scene order applies within the enters.
  EXPECT_EQ(log, (ContactLog{"car:triggerExit:far", "car:triggerEnter:a", "car:triggerEnter:b",
                             "car:triggerEnter:c"}));
}

TEST_F(ContactTest, BodySwitchedToKinematicLeavesTheGroundButStaysInItsTrigger) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    ground(w);
    box(w, "zone", {0, 0.5f, 0}, {3, 1, 3}, true);
    SceneObject& o = box(w, "car", {0, 0.5f, 0}, {1, 1, 1});
    rb = &body(o);
    spy(o, "car");
  });
  simulate(0.5f);
  ASSERT_EQ(count("car:collisionEnter:ground"), 1);
  log.clear();
  rb->setKinematic(true);
  steps(3);
  // The solid contact with the static ground ends in the first step, ahead of that step's stay.
  // The trigger pair goes on without a new exit or enter, giving one stay in each of the three
  // steps.
  EXPECT_EQ(log, (ContactLog{"car:collisionExit:ground", "car:triggerStay:zone", "car:triggerStay:zone",
                             "car:triggerStay:zone"}));
}

TEST_F(ContactTest, KinematicBodyMovedByGameCodeStillSensesTriggers) {
  RigidBody* rb = nullptr;
  load([&](World& w) {
    box(w, "zone", {5, 0, 0}, {1, 1, 1}, true);
    rb = &car(w, {0, 0, 0});
    rb->isKinematic = true;
  });
  // 80 moves of 0.1 m take the car from x = 0 to x = 8. It overlaps the zone between x = 4 and x =
  // 6, about 20 steps, and the physics step after each small move keeps the car from jumping over
  // it.
  for (int i = 0; i < 80; ++i) {
    rb->transform().translate({0.1f, 0, 0});
    steps(1);
  }
  EXPECT_EQ(count("car:triggerEnter:zone"), 1);
  EXPECT_EQ(count("car:triggerExit:zone"), 1);
}

}  // namespace
}  // namespace axle::test
