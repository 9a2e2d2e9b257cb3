// The track props: the mine's drop, the magnet's first visitor, the spinners, the gate pop of
// `scaler` and the jiggle of `OJig`.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "car/scaler.h"
#include "engine/engine.h"
#include "engine/physics/bullet_physics.h"
#include "flow/level_scene.h"
#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "support/code_scenes.h"
#include "support/engine_checks.h"
#include "world/OJig.h"
#include "world/cameramovement.h"
#include "world/magnet.h"
#include "world/mine.h"
#include "world/rot.h"
#include "world/rotate.h"
#include "world/rotateui.h"
#include "world/track_layout_rules.h"

namespace axle::test {
namespace {

// Expected scales and wobble phases below are computed from this value, so it has to equal the
// time by which the engine advances in one frame.
constexpr float kFrame = 1.0f / 60.0f;

class PropsTest : public ::testing::Test {
 protected:
  PropsTest() {
    // Both are handed over before open() calls start(), so the first scene is already built with
    // real collision behind it. The mine tests depend on that for their ground ray.
    engine.setSceneProvider(&scenes);
    engine.setPhysics(&physics);
  }
  // Builds the scene (with a chase camera for the race flags) and runs its first frame.
  void open(const CodeScenes::Builder& build) {
    // The builder is captured by copy because the scene keeps the lambda, which must not refer
    // back to open()'s argument. The camera is created ahead of the test's own objects, so a
    // builder can count on the race flags being there.
    engine.start(scenes.add([build](World& w) {
      SceneObject& cam = w.createObject("Main Camera");
      cam.setTag("MainCamera");
      cam.addComponent<Camera>();
      cam.addComponent<cameramovement>();
      build(w);
    }));
    // Tests start one frame in: components have already had their first update when open()
    // returns. Expected values must count that frame, as the OJig test does.
    engine.runFrame();
  }
  SceneObject& at(std::string_view path) { return objectAt(engine, path); }
  template <class T>
  T& get(std::string_view path) {
    return componentAt<T>(engine, path);
  }

  // Members are destroyed in reverse order, so the engine goes first, while the scene provider and
  // the physics it was given still exist. Keep it declared last.
  CodeScenes scenes;
  BulletPhysics physics;
  Engine engine;
};

// --- mine ---

// Ground whose top is at y = 0; a carrier at height 5 holding the mine, with a box and a
// renderer on the mine and on its second child, and the landing effect elsewhere.
void mineScene(World& w, bool withEffect = true) {
  SceneObject& ground = w.createObject("ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().setSize({20, 1, 20});
  SceneObject& carrier = w.createObject("carrier");
  carrier.transform().setPosition({2, 5, 3});
  SceneObject& m = w.createObject("mine", &carrier);
  m.setTag("mine");
  m.addComponent<BoxCollider>();
  m.addComponent<MeshRenderer>();
  // Creation order sets the child index: shell is child 0 and blast is child 1, the place where
  // the layout check looks for a mine's blast.
  w.createObject("shell", &m).addComponent<MeshRenderer>();
  w.createObject("blast", &m).addComponent<BoxCollider>();
  auto& dropper = m.addComponent<mine>();
  if (!withEffect) return;
  auto& effect = w.createObject("expose").addComponent<ParticleEffect>();
  // Long enough for the effect to be still playing when a test asks, a frame or more after the
  // landing.
  effect.duration = 10;
  setReference(dropper, "expose", &effect);
}

// Tells whether the colliders and renderers of a mine are all on (true) or all off (false), and
// throws on a mix, so a half-switched mine can't pass as either. With no components found it would
// return true, so use it on a mine that has some.
bool armed(SceneObject& m) {
  std::vector<BoxCollider*> boxes;
  std::vector<MeshRenderer*> renderers;
  m.getComponentsInChildren(boxes, true);
  m.getComponentsInChildren(renderers, true);
  bool all = true, none = true;
  // The conditional picks which flag to clear: an enabled component rules out "none", a disabled
  // one rules out "all". One box on and one renderer off clears both, which is the case that
  // throws below.
  for (Component* c : boxes) (c->enabled() ? none : all) = false;
  for (Component* c : renderers) (c->enabled() ? none : all) = false;
  if (!all && !none) throw std::runtime_error("a mine half armed");
  return all;
}

TEST_F(PropsTest, AMineIsHiddenAndHarmlessUntilItDropsThenLandsDetachedAndArmed) {
  open([](World& w) { mineScene(w); });
  SceneObject& m = at("carrier/mine");
  EXPECT_FALSE(armed(m));
  // Waiting alone must not arm it; the drop needs the request set below.
  engine.runFrames(3);
  EXPECT_FALSE(armed(m));

  m.getComponent<mine>()->mineon = true;
  engine.runFrame();
  EXPECT_FALSE(m.getComponent<mine>()->mineon);
  EXPECT_EQ(m.parent(), nullptr) << "it no longer moves with its carrier";
  // x and z come from the carrier at (2, 5, 3); y is the ground's top at 0 plus a clearance of
  // 0.8.
  expectNear(m.transform().position(), {2, 0.8f, 3});
  EXPECT_TRUE(armed(m));
  auto& expose = get<ParticleEffect>("expose");
  EXPECT_TRUE(expose.isPlaying());
  expectNear(expose.object().transform().position(), {2, 0.8f, 3});
}

TEST_F(PropsTest, ASecondDropNeverReplaysTheLandingEffect) {
  open([](World& w) { mineScene(w); });
  auto& dropper = *at("carrier/mine").getComponent<mine>();
  dropper.mineon = true;
  engine.runFrame();
  auto& expose = get<ParticleEffect>("expose");
  const float started = expose.startedAt();
  // Moved away on purpose. A replay would show up either as a new start time or as the effect
  // jumping back to the mine.
  expose.object().transform().setPosition({9, 9, 9});

  // The second ray starts 1 below the mine, 0.2 inside the ground it stands on, so it finds
  // no ground (the box around its start does not count) and the mine stays where it is.
  engine.runFrames(2);
  dropper.mineon = true;
  engine.runFrame();
  EXPECT_FALSE(dropper.mineon);
  EXPECT_EQ(expose.startedAt(), started);
  expectNear(expose.object().transform().position(), {9, 9, 9});
  expectNear(dropper.transform().position(), {2, 0.8f, 3});
}

TEST_F(PropsTest, AMineWithNoGroundBelowStaysHiddenAndTheRequestIsUsedUp) {
  open([](World& w) {
    mineScene(w);
    w.findPath("carrier")->transform().setPosition({2, 40, 3});  // 41 above the ground: out of reach
  });
  auto& dropper = *at("carrier/mine").getComponent<mine>();
  dropper.mineon = true;
  engine.runFrame();
  EXPECT_FALSE(dropper.mineon);
  EXPECT_FALSE(armed(dropper.object()));
  // A failed drop changes nothing but the flag: the mine still rides on its carrier, and a later
  // try needs a new request.
  EXPECT_NE(dropper.object().parent(), nullptr);
  EXPECT_FALSE(get<ParticleEffect>("expose").isPlaying());
}

TEST_F(PropsTest, AMineWithoutALandingEffectStillArms) {
  open([](World& w) { mineScene(w, false); });
  auto& dropper = *at("carrier/mine").getComponent<mine>();
  // The landing effect is optional, so its unset reference must stop neither the move to the
  // ground nor the arming.
  dropper.mineon = true;
  engine.runFrame();
  EXPECT_TRUE(armed(dropper.object()));
  expectNear(dropper.transform().position(), {2, 0.8f, 3});
}

// --- magnet ---

Contact visitor(SceneObject& o) {
  // Fills in just the visitor and its tag, for calling triggerEnter directly without physics. The
  // tag is read here, so set it on the object before building the contact.
  Contact c;
  c.otherObject = &o;
  c.otherTag = o.tag();
  return c;
}

TEST_F(PropsTest, TheMagnetHidesForThePlayerAndIsUsedUpByWhoeverComesFirst) {
  struct Case {
    const char* first;  // tag of the first visitor
    bool hidden;        // the magnet is gone after the player came second
  };
  for (Case c : {Case{"Player", true}, Case{"enemy", false}, Case{"Untagged", false}}) {
    SCOPED_TRACE(c.first);
    open([](World& w) {
      SceneObject& m = w.createObject("magnet");
      m.addComponent<BoxCollider>().setTrigger(true);
      m.addComponent<magnet>();
      SceneObject& car = w.createObject("car");
      // The tag sits on the hull while the magnet is expected to report the hull's parent, as the
      // check on pickup.car shows.
      w.createObject("hull", &car).setTag("Player");
      w.createObject("other");
    });
    auto& pickup = get<magnet>("magnet");
    SceneObject& other = at("other");
    other.setTag(c.first);
    // The player case sends the hull, since "other" has no parent car to report. The string_view
    // makes this a comparison of text; two plain char pointers would compare addresses.
    pickup.triggerEnter(visitor(std::string_view(c.first) == "Player" ? at("car/hull") : other));
    // After an enemy came first, this visit must find the magnet spent: still visible, collider
    // on, and no car recorded.
    pickup.triggerEnter(visitor(at("car/hull")));
    EXPECT_EQ(!at("magnet").activeSelf(), c.hidden);
    EXPECT_EQ(!get<BoxCollider>("magnet").enabled(), c.hidden);
    EXPECT_EQ(pickup.car, c.hidden ? &at("car") : nullptr);
  }
}

// --- spinners ---

TEST_F(PropsTest, SpinnersTurnAboutTheirOwnAxes) {
  open([](World& w) {
    SceneObject& a = w.createObject("rotate");
    // The yaw separates the object's own z from the world's z, so a spin about the wrong one fails
    // the last check.
    a.transform().setEulerAngles({0, 90, 0});
    a.addComponent<rotate>().startp = {0, 0, 3};
    w.createObject("rot").addComponent<rot>();
    w.createObject("rotateui").addComponent<rotateui>();
  });
  // Measured from the first frame on: rot and rotateui turned once in it, rotate in each step.
  const Quat rotate0 = at("rotate").transform().localRotation();
  const Quat rot0 = at("rot").transform().localRotation();
  const Quat ui0 = at("rotateui").transform().localRotation();
  // rotate turns per physics step, not per frame, and a frame need not hold exactly one step, so
  // the steps are counted as they happen.
  int steps = 0;
  for (int f = 0; f < 10; ++f) {
    engine.runFrame();
    steps += engine.physicsStepsLastFrame();
  }
  // With no steps the expected turn would be zero and a rotate that never moved would pass.
  ASSERT_GT(steps, 0);
  // Ten frames at -4 degrees each for rot, and at 0.1 degree each for rotateui. Multiplying on the
  // right applies the turn in the object's own frame.
  EXPECT_NEAR(angle(at("rot").transform().localRotation(), rot0 * Quat::euler(0, 0, -40)), 0, 1e-2f);
  EXPECT_NEAR(angle(at("rotateui").transform().localRotation(), ui0 * Quat::euler(0, 0, 1)), 0, 1e-2f);
  // About its own z, which the 90 degree yaw turned to point along world x.
  const Quat expected = rotate0 * Quat::euler(0, 0, 3.0f * static_cast<float>(steps));
  EXPECT_NEAR(angle(at("rotate").transform().localRotation(), expected), 0, 1e-2f);
}

TEST_F(PropsTest, RotateStopsForGoodWhenTheRunEnds) {
  open([](World& w) { w.createObject("rotate").addComponent<rotate>().startp = {0, 5, 0}; });
  engine.runFrames(5);
  get<cameramovement>("Main Camera").end = true;
  // Read after the flag is set but before another frame runs, so even one further step of turning
  // breaks the exact comparison.
  const Quat stopped = at("rotate").transform().localRotation();
  engine.runFrames(10);
  EXPECT_EQ(at("rotate").transform().localRotation(), stopped);
}

// A spinner nobody can see or touch (behind the camera and every body, or past what the camera
// draws) leaves its turns; made later, they come out bit for bit as if made every step.
TEST_F(PropsTest, ASpinnerOutOfThePlayMakesItsOwedTurnsBitForBit) {
  open([](World& w) {
    for (const auto& [name, z] : {std::pair{"near", 5.0f}, std::pair{"far", 500.0f}}) {
      SceneObject& s = w.createObject(name);
      s.transform().setPosition({0, 1, z});
      s.transform().setEulerAngles({90, 0, 0});
      s.addComponent<rotate>().startp = {0, 7, 0};
    }
  });
  get<Camera>("Main Camera").farClip = 50;
  const Transform& near = at("near").transform();
  const Transform& far = at("far").transform();
  engine.runFrames(40);
  EXPECT_NE(far.localRotation(), near.localRotation()) << "the far spinner should wait";
  engine.catchUpUndone();  // what a state dump does first
  EXPECT_EQ(far.localRotation(), near.localRotation());
  // Back in the play (the camera draws that far), it turns on its own again.
  engine.runFrames(10);
  get<Camera>("Main Camera").farClip = 1000;
  engine.runFrames(10);
  EXPECT_EQ(far.localRotation(), near.localRotation());
  // The run ends while it waits: the turns owed until then are made, no more.
  get<Camera>("Main Camera").farClip = 50;
  engine.runFrames(10);
  get<cameramovement>("Main Camera").end = true;
  engine.runFrames(5);
  EXPECT_EQ(far.localRotation(), near.localRotation());
}

// --- scaler ---

void gateScene(World& w, Vec3 popScale, bool withPop = true) {
  SceneObject& frame = w.createObject("frame");
  frame.addComponent<scaler>();
  // The gate must be created first: it becomes child 0, and the scaler pops child 1.
  w.createObject("gate", &frame);
  if (!withPop) return;
  SceneObject& pop = w.createObject("pop", &frame);
  pop.setActive(false);
  pop.transform().setLocalScale(popScale);
}

TEST_F(PropsTest, APassedGatePopsItsChildOneUpAQuarterAndBack) {
  open([](World& w) { gateScene(w, {1, 2, 1}); });
  auto& pop = get<scaler>("frame");
  Transform& child = at("frame/pop").transform();
  engine.runFrames(3);
  EXPECT_FALSE(at("frame/pop").activeSelf()) << "nothing happens before the car passes";

  pop.goscale = true;
  engine.runFrame();
  EXPECT_TRUE(at("frame/pop").activeSelf());
  // Each frame moves the scale by at most 0.8 x frame time toward the peak (1.25, 2.5, 1.25).
  const float step = 0.8f * kFrame;
  // The step limits the length of the whole change, not each axis. The way to the peak is about
  // 0.612 long and a step about 0.0133, so y gains about 0.0109 per frame and the peak is some 46
  // frames away.
  const Vec3 dir = normalized(Vec3{0.25f, 0.5f, 0.25f});
  expectNear(child.localScale(), Vec3{1, 2, 1} + dir * step);
  float largest = 0;
  // Up and back takes roughly 92 frames. The rest show that the pop doesn't repeat while goscale
  // stays true: a second one would leave the scale visibly off at the end.
  for (int f = 0; f < 120; ++f) {
    engine.runFrame();
    largest = std::max(largest, child.localScale().y);
  }
  // It comes within one step of the peak, but the frame that reaches it already turns back.
  EXPECT_GT(largest, 2.5f - step);
  EXPECT_LT(largest, 2.5f);
  expectNear(child.localScale(), {1, 2, 1});
  EXPECT_TRUE(pop.goscale) << "never cleared";
}

TEST_F(PropsTest, AScalerWithAZeroScaleOnlyTogglesItsChild) {
  open([](World& w) { gateScene(w, {0, 0, 0}); });
  get<scaler>("frame").goscale = true;
  engine.runFrames(5);
  EXPECT_TRUE(at("frame/pop").activeSelf());
  // A quarter more than zero is still zero, so there is no distance to travel and no direction to
  // normalize. The zero tolerance also catches a NaN.
  expectNear(at("frame/pop").transform().localScale(), {0, 0, 0}, 0);
}

TEST_F(PropsTest, AScalerWithoutChildOneStaysInert) {
  open([](World& w) { gateScene(w, {1, 1, 1}, false); });
  get<scaler>("frame").goscale = true;
  engine.runFrames(5);
  // Child 0 must not be taken in place of the missing child: it stays active and keeps its scale.
  EXPECT_TRUE(at("frame/gate").activeSelf());
  expectNear(at("frame/gate").transform().localScale(), {1, 1, 1}, 0);
}

// --- OJig ---

TEST_F(PropsTest, OJigWobblesAboutItsBasePose) {
  open([](World& w) {
    SceneObject& o = w.createObject("jig");
    o.transform().setLocalPosition({1, 2, 3});
    o.transform().setLocalScale({2, 2, 2});
    auto& jig = o.addComponent<OJig>();
    // Power multiplies all three wobbles, which is why each expected offset below carries a factor
    // of 0.5.
    jig.power = 0.5f;
    jig.positionJigAmount = {0, 1, 0};
    jig.positionFrequency = 6;
    jig.rotationJigAmount = {0, 0, 20};
  });
  // After the first frame each phase is frame time x its frequency.
  const float sinPos = std::sin(6 * kFrame);
  // Scale and rotation run at frequency 10 and the scale amount is (0.1, -0.1, 0.1); the test
  // leaves these at the component's defaults. The phase is 1/6, its sine about 0.166, so x scales
  // to about 2.0083, y to about 1.9917, and the turn is about 1.66 degrees.
  const float sin10 = std::sin(10 * kFrame);
  Transform& t = at("jig").transform();
  expectNear(t.localPosition(), {1, 2 + sinPos * 0.5f, 3});
  expectNear(t.localScale(), Vec3{2, 2, 2} + Vec3{0.1f, -0.1f, 0.1f} * (sin10 * 0.5f));
  EXPECT_NEAR(angle(t.localRotation(), Quat::euler(0, 0, 20 * sin10 * 0.5f)), 0, 1e-2f);
  auto& jig = get<OJig>("jig");
  // Switching off stops the writing of the position; it doesn't put the object back at its base
  // height of 2.
  jig.jigPosition = false;
  engine.runFrame();
  SCOPED_TRACE("a switched-off wobble holds where it was");
  expectNear(t.localPosition(), {1, 2 + sinPos * 0.5f, 3});
}

TEST_F(PropsTest, OJigWithPowerZeroPinsItsObject) {
  open([](World& w) {
    SceneObject& o = w.createObject("jig");
    o.transform().setLocalPosition({1, 2, 3});
    o.transform().setLocalEulerAngles({0, 30, 0});
    auto& jig = o.addComponent<OJig>();
    jig.power = 0;
    jig.positionJigAmount = {1, 1, 1};
    jig.rotationJigAmount = {10, 10, 10};
  });
  Transform& t = at("jig").transform();
  // The base pose was taken during open(), so these later changes don't become the new base. With
  // power 0 the offsets vanish and the component writes the plain base pose over them.
  t.setLocalPosition({5, 5, 5});
  t.setLocalScale({3, 3, 3});
  engine.runFrames(7);
  expectNear(t.localPosition(), {1, 2, 3}, 0);
  expectNear(t.localScale(), {1, 1, 1}, 0);
  EXPECT_NEAR(angle(t.localRotation(), Quat::euler(0, 30, 0)), 0, 1e-3f);
}

// --- levels check ---

TEST(TrackPropsLayout, NamesAScalerWithNothingToPopAndAMineWithoutItsBlast) {
  struct Case {
    const char* name;
    std::function<void(World&)> build;
    std::vector<std::string> problems;
  };
  auto mineWith = [](World& w, bool effect, bool landing = true) {
    SceneObject& m = w.createObject("mine");
    mine& prop = m.addComponent<mine>();
    w.createObject("shell", &m);
    SceneObject& blast = w.createObject("blast", &m);
    if (effect) blast.addComponent<ParticleEffect>();
    if (landing) setReference(prop, "expose", &w.createObject("expose", &m).addComponent<ParticleEffect>());
  };
  const Case cases[] = {
      {"WellFormed",
       [&](World& w) {
         gateScene(w, {1, 1, 1});
         mineWith(w, true);
       },
       {}},
      {"ScalerWithOneChild",
       [](World& w) {
         gateScene(w, {1, 1, 1}, false);
       },
       {"frame: a scaler needs a child 1 to pop"}},
      {"MineWithoutBlastEffect",
       [&](World& w) { mineWith(w, false); },
       {"mine: a mine needs a particle effect on its child 1 for its blast"}},
      {"MineWithoutLandingEffect",
       [&](World& w) { mineWith(w, true, false); },
       {"mine: mine field \"expose\" is not set"}},
      {"PlainMineWithoutBlast",
       [](World& w) {
         SceneObject& m = w.createObject("lanemine");
         m.setTag("mine");
         m.addComponent<BoxCollider>().setTrigger(true);
         w.createObject("cap", &m);
       },
       {"lanemine: a mine needs a particle effect on its child 1 for its blast"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    c.build(w);
    std::vector<std::string> problems;
    checkTrackPropsLayout(w, problems);
    EXPECT_EQ(problems, c.problems);
  }
}

}  // namespace
}  // namespace axle::test
