// The position followers: wheels trailing their leader three samples late, segment bodies
// keeping to the body's height and popping when gained, and the pieces that copy a world x.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "car/follow.h"
#include "car/follow1.h"
#include "car/follow2.h"
#include "car/followstatic.h"
#include "car/particlefollow.h"
#include "car/particlefollow1.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/null_field_visitor.h"
#include "support/engine_checks.h"

namespace axle::test {
namespace {

// The expected values take one runFrame to last this long, so a speed of 300 a second is 5 units a
// frame.
constexpr float kFrame = 1.0f / 60.0f;
// The pop first grows to this scale and then goes on to kSettled. PopTest builds its popping
// object already at kSettled, so a test that wants to see movement sets another scale first.
constexpr Vec3 kGrown{85, 90, 85};
constexpr Vec3 kSettled{68, 72, 90};

using Rig = CodeSceneRig;

// The rig is null until open() has run, and at() and engine() dereference it, so each test opens a
// scene first. Calling open() again replaces the rig, and references taken from the earlier scene
// then dangle.
class FollowerTest : public ::testing::Test {
 protected:
  // Building the rig also starts the scene and runs one frame, so a test body sees objects that
  // have already been through their first update.
  void open(std::function<void(World&)> build) { rig = std::make_unique<Rig>(std::move(build)); }
  SceneObject& at(std::string_view path) { return rig->at(path); }
  Engine& engine() { return rig->engine; }

  std::unique_ptr<Rig> rig;
};

// --- follow -------------------------------------------------------------------------------

class WheelFollowTest : public FollowerTest {
 protected:
  void SetUp() override {
    open([](World& w) {
      SceneObject& leader = w.createObject("leader");
      SceneObject& wheel = w.createObject("wheel");
      wheel.transform().setPosition({0, 0.4f, -2});
      // The reference is set by its field name through describe(), which throws if the component
      // reports no such field.
      setObjectReference(wheel.addComponent<follow>(), "wheelfol", &leader);
    });
  }
  follow& wheelFollow() { return *at("wheel").getComponent<follow>(); }
  Transform& leader() { return at("leader").transform(); }
  Transform& wheel() { return at("wheel").transform(); }
  // Calls the follower directly, so a test decides exactly where the leader stands at each sample,
  // without running engine frames in between.
  void step() { wheelFollow().physicsStep(); }
};

TEST_F(WheelFollowTest, ALeaderThatNeverMovesIsNeverFollowed) {
  // The leader is placed once and stays at x 2, so the 200 samples below are all equal, and the
  // wheel must not be drawn toward it.
  leader().setPosition({2, 0, 0});
  for (int s = 0; s < 200; ++s) step();
  engine().runFrames(60);
  EXPECT_EQ(wheel().position().x, 0.0f);
  EXPECT_EQ(wheel().position().y, 0.4f);
}

TEST_F(WheelFollowTest, TrailsThreeSamplesLateKeepsItsHeightAndDepthAndStopsOneStepShort) {
  // The share of the remaining gap closed in one step: a step of 0.02 s at rate 20 gives 0.4.
  const float t = 20 * engine().fixedDeltaTime();  // 0.4
  // The leader moves one unit a step; the follower goes for the x of three steps ago.
  for (int s = 1; s <= 3; ++s) {
    // Height 5 and depth 9 differ from the wheel's 0.4 and -2, so a follower that copied more than
    // x would fail the checks below.
    leader().setPosition({static_cast<float>(s), 5, 9});
    step();
    EXPECT_EQ(wheel().position().x, 0.0f) << "step " << s;
  }
  float x = 0;
  for (int s = 4; s <= 6; ++s) {
    leader().setPosition({static_cast<float>(s), 5, 9});
    step();
    // The goal is the leader's x of three steps ago. Step 4 goes for 1 and reaches 0.4, step 5
    // goes for 2 and reaches 0.4 + 1.6 * 0.4 = 1.04, and step 6 goes for 3 and reaches 1.824.
    x += (static_cast<float>(s - 3) - x) * t;
    EXPECT_NEAR(wheel().position().x, x, 1e-5f) << "step " << s;
    EXPECT_EQ(wheel().position().y, 0.4f);
    EXPECT_EQ(wheel().position().z, -2.0f);
  }
  // The leader stops at 6: three samples stay and the follower waits short of it.
  for (int s = 0; s < 50; ++s) step();
  // Fifty more steps add nothing to the 1.824 reached at step 6, although the leader stands at 6.
  EXPECT_NEAR(wheel().position().x, x, 1e-5f);
  EXPECT_LT(wheel().position().x, 6.0f);
}

// --- follow1 / follow2 --------------------------------------------------------------------

// A player's car with one segment: car/{body, seg/{pop/{a, b, c, d}, wheel, x, anchorR, anchorL}}.
struct Segment {
  bool playerCar = true;  // a slide on the root
  // Has an effect only together with playerCar, because the rear reference is stored on the slide.
  bool withRear = false;  // the car has a rear part
  bool second = false;    // follow2 instead of follow1
  bool renderer = true;   // a MeshRenderer on the popping object
};

class PopTest : public FollowerTest {
 protected:
  // Builds the car described above Segment, with the renderers and the wheel's follower switched
  // off so that a test can see what a pop turns on. The options are captured by copy because the
  // rig keeps the builder after this call returns.
  void build(const Segment& s) {
    open([s](World& w) {
      SceneObject& car = w.createObject("car");
      SceneObject& body = car.addChild("body");
      body.transform().setLocalPosition({0, 1.5f, 0});
      if (s.playerCar) {
        slide& controller = car.addComponent<slide>();
        if (s.withRear) controller.rear = &car.addChild("rear");
      }
      SceneObject& seg = car.addChild("seg");
      seg.transform().setLocalPosition({0, 0, -2});
      SceneObject& pop = seg.addChild("pop");
      // The same height as the body, so a follower whose goal is the body's height has nothing to
      // correct until a test moves the body.
      pop.transform().setLocalPosition({0, 1.5f, 0});
      pop.transform().setLocalScale(kSettled);
      if (s.renderer) pop.addComponent<MeshRenderer>().setEnabled(false);
      // The two branches create different types, so each is cast to the shared base to give the
      // conditional one type. Only the chosen branch runs, so the object gets a single follower.
      SegmentFollower& f = s.second ? static_cast<SegmentFollower&>(pop.addComponent<follow2>())
                                    : static_cast<SegmentFollower&>(pop.addComponent<follow1>());
      f.bodyfol = &body;
      for (const char* name : {"a", "b", "c", "d"})
        pop.addChild(name).addComponent<MeshRenderer>().setEnabled(false);
      SceneObject& wheel = seg.addChild("wheel");
      wheel.addComponent<MeshRenderer>().setEnabled(false);
      wheel.addComponent<follow>().setEnabled(false);
      // With this child in between, the anchors are children 3 and 4 of the segment, the same
      // places as in opponent_scene.h.
      seg.addChild("x");
      seg.addChild("anchorR").transform().setLocalPosition({1, 0.4f, -1});
      seg.addChild("anchorL").transform().setLocalPosition({-1, 0.4f, -1});
    });
  }
  // Looks up the base class, so the same call finds either follow1 or follow2.
  SegmentFollower& popper() { return *at("car/seg/pop").getComponent<SegmentFollower>(); }
  Transform& pop() { return at("car/seg/pop").transform(); }
  bool drawn(std::string_view path) { return at(path).getComponent<MeshRenderer>()->enabled(); }
  // Frames until the pop ends, at most `limit`.
  int popFrames(int limit = 200) {
    // The follower clears `scale` when the pop is over, so a finished pop gives 0. A pop that
    // never ends stops at the limit, and 200 frames are about 3.3 s, far outside the timing
    // checks.
    int frames = 0;
    while (popper().scale && frames < limit) {
      engine().runFrame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(PopTest, WithoutARearPartTheBodyGrowsSettlesAtTheAbsoluteScaleAndSwitchesThePiecesOff) {
  build({});
  pop().setLocalScale({10, 10, 10});
  popper().scale = true;
  engine().runFrame();
  EXPECT_TRUE(drawn("car/seg/wheel")) << "the segment's renderers come on";
  EXPECT_TRUE(at("car/seg/wheel").getComponent<follow>()->enabled()) << "and its wheel followers";
  // One frame covers 5 units along the line to the grown scale. The gap (75, 80, 75) is about
  // 132.9 long, so the result is near (12.82, 13.01, 12.82).
  expectNear(pop().localScale(), Vec3{10, 10, 10} + normalized(kGrown - Vec3{10, 10, 10}) * (300 * kFrame),
             1e-3f);
  // From 10 to (85, 90, 85) at 300 a second, then to (68, 72, 90) at 200: about 0.57 s.
  const int frames = 1 + popFrames();
  // Growing takes 132.9 / 300 = 0.44 s and settling 25.3 / 200 = 0.13 s. The count includes the
  // frame run before popFrames, and the two frames of tolerance leave room for each part ending on
  // a whole frame.
  EXPECT_NEAR(frames * kFrame, 0.57f, 2 * kFrame);
  EXPECT_EQ(pop().localScale(), kSettled);
  EXPECT_FALSE(at("car/seg/pop/c").activeSelf());
  EXPECT_FALSE(at("car/seg/pop/d").activeSelf());
  EXPECT_TRUE(at("car/seg/pop/b").activeSelf());
  // A body whose resting scale is not (68, 72, 90) still ends there: the goals are absolute.
  pop().setLocalScale({1, 1, 1});
  popper().scale = true;
  popFrames();
  EXPECT_EQ(pop().localScale(), kSettled);
  EXPECT_FALSE(at("car/seg/pop/c").activeSelf()) << "the pieces stay off after the first pop";
}

TEST_F(PopTest, SettingScaleAgainDuringAPopDoesNotRestartIt) {
  build({});
  pop().setLocalScale({10, 10, 10});
  popper().scale = true;
  engine().runFrames(10);
  const Vec3 midway = pop().localScale();
  // Ten frames cover about 50 of the 133 units, so the pop is still growing and `scale` is still
  // true when it is set again.
  popper().scale = true;
  engine().runFrame();
  EXPECT_GT(pop().localScale().x, midway.x) << "still growing from where it was";
  const int rest = popFrames();
  // The 11 frames are the ten before the second request and the one after it, so the time is
  // measured from the first request.
  EXPECT_NEAR((11 + rest) * kFrame, 0.57f, 2 * kFrame) << "the pop takes no longer for the second request";
}

TEST_F(PopTest, WithARearPartThePopEndsInItsFirstFrameAndLeavesTheScale) {
  build({.withRear = true});
  pop().setLocalScale({3, 4, 5});
  popper().scale = true;
  // Taken before the frame runs. The pieces have no offset from the popping object, so this is
  // their starting point as well.
  const Vec3 start = pop().position();
  engine().runFrame();
  // The pieces made one step of 8 units a second toward the anchors before going off.
  for (auto [piece, anchor] :
       {std::pair{"car/seg/pop/c", "car/seg/anchorR"}, std::pair{"car/seg/pop/d", "car/seg/anchorL"}}) {
    const Vec3 goal = at(anchor).transform().position();
    // The step is 8 / 60, about 0.133 units. For the right piece the way from (0, 1.5, -2) to (1,
    // 0.4, -3) is about 1.79 long, which puts it near (0.074, 1.418, -2.074).
    expectNear(at(piece).transform().position(), start + normalized(goal - start) * (8 * kFrame), 1e-4f);
  }
  EXPECT_FALSE(popper().scale);
  EXPECT_EQ(pop().localScale(), (Vec3{3, 4, 5}));
  EXPECT_TRUE(drawn("car/seg/wheel")) << "the renderers still come on once";
  EXPECT_TRUE(drawn("car/seg/pop"));
  EXPECT_FALSE(at("car/seg/pop/c").activeSelf());
  EXPECT_FALSE(at("car/seg/pop/d").activeSelf());
}

TEST_F(PopTest, AFollowerOutsideAPlayersCarClearsScaleSkipsThePopAndStillFollowsTheHeight) {
  build({.playerCar = false});
  at("car/body").transform().setLocalPosition({0, 3, 0});
  popper().scale = true;
  engine().runFrame();
  EXPECT_FALSE(popper().scale);
  EXPECT_EQ(pop().localScale(), kSettled);
  EXPECT_FALSE(drawn("car/seg/wheel"));
  EXPECT_TRUE(at("car/seg/pop/c").activeSelf());
  // A frame closes 20 / 60, a third, of the gap to the body's height, so the follower goes from
  // 1.5 to 2.0.
  EXPECT_NEAR(pop().localPosition().y, 1.5f + (3 - 1.5f) * 20 * kFrame, 1e-4f);
}

TEST_F(PopTest, StopPopLeavesTheSegmentAsItIs) {
  build({});
  pop().setLocalScale({10, 10, 10});
  popper().scale = true;
  engine().runFrames(5);
  popper().stopPop();
  // Switched off by hand because the pop had turned it on; a pop still running in the background
  // could then show itself by turning it on again.
  at("car/seg/wheel").getComponent<MeshRenderer>()->setEnabled(false);
  const Vec3 scale = pop().localScale();
  // One second is longer than a whole pop of about 0.57 s, so a pop that had not really stopped
  // would have changed the scale by now.
  engine().runFrames(60);
  EXPECT_EQ(pop().localScale(), scale);
  EXPECT_FALSE(drawn("car/seg/wheel"));
}

TEST_F(PopTest, HeightGoalsOfBothFollowers) {
  struct Case {
    Segment segment;
    float goal;
  };
  const Case cases[] = {
      {{.second = false, .renderer = true}, 3.0f},
      {{.second = false, .renderer = false}, 3.5f},  // the half unit for a body drawn by its children
      {{.second = true, .renderer = true}, 3.0f},
      {{.second = true, .renderer = false}, 3.0f},
  };
  for (const Case& c : cases) {
    build(c.segment);
    at("car/body").transform().setLocalPosition({0, 3, 0});
    // Each frame leaves two thirds of the gap, so after 120 frames what remains is far below the
    // tolerance.
    engine().runFrames(120);
    EXPECT_NEAR(pop().localPosition().y, c.goal, 1e-4f)
        << (c.segment.second ? "follow2" : "follow1") << (c.segment.renderer ? " with" : " without")
        << " a renderer";
    EXPECT_EQ(pop().localPosition().z, 0.0f);
  }
}

// --- followstatic, particlefollow, particlefollow1 ----------------------------------------

TEST_F(FollowerTest, SideCopiesTakeTheWorldXAtOnceWithTheirOffsets) {
  open([](World& w) {
    SceneObject& lead = w.createObject("lead");
    // Height and depth differ from the followers' 1 and 2, which shows that only x is copied.
    lead.transform().setPosition({2, 7, 7});
    SceneObject& a = w.createObject("static");
    a.transform().setPosition({0, 1, 2});
    a.addComponent<followstatic>().follow = &lead;
    SceneObject& b = w.createObject("right");
    b.transform().setPosition({0, 1, 2});
    setObjectReference(b.addComponent<particlefollow>(), "w", &lead);
    SceneObject& c = w.createObject("left");
    c.transform().setPosition({0, 1, 2});
    setObjectReference(c.addComponent<particlefollow1>(), "w", &lead);
    w.createObject("alone").addComponent<followstatic>();
  });
  // No frame is run here first: the one that open() ran has already moved the followers.
  expectNear(at("static").transform().position(), {2, 1, 2});
  // The right copy stands 1.25 above the leader's x and the left copy 1.25 below it: 2 + 1.25 =
  // 3.25 and 2 - 1.25 = 0.75.
  expectNear(at("right").transform().position(), {3.25f, 1, 2});
  expectNear(at("left").transform().position(), {0.75f, 1, 2});
  at("lead").transform().setPosition({-1, 0, 0});
  // A single frame is enough because the x is taken whole, without easing toward it.
  engine().runFrame();
  expectNear(at("static").transform().position(), {-1, 1, 2});
  expectNear(at("right").transform().position(), {0.25f, 1, 2});
  expectNear(at("left").transform().position(), {-2.25f, 1, 2});
  EXPECT_EQ(at("alone").transform().position(), Vec3{}) << "nothing to follow: it stays";
}

}  // namespace
}  // namespace axle::test
