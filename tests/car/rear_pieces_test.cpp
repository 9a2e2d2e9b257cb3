// The rear pieces: where each car model's piece glides to, and the glides waiting for each other.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "car/rear.h"
#include "car/rearback.h"
#include "car/rearback1.h"
#include "engine/engine.h"
#include "platform/scene_object.h"
#include "support/engine_checks.h"

namespace axle::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Rig = CodeSceneRig;

// Compares the local position, so the expected values are relative to the parent and not to the
// world. The message prints both points because approxEqual only yields a bool.
void expectAt(const Transform& t, Vec3 expected) {
  const Vec3 p = t.localPosition();
  EXPECT_TRUE(approxEqual(p, expected)) << "at (" << p.x << ", " << p.y << ", " << p.z << "), expected ("
                                        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Each flag defaults to false, so a case names just the ones it sets, and an empty {} means a car
// with no type flag.
struct Flags {
  bool hammer = false, limo = false, police = false, sport = false;
};

// A car body at (0, 1, 0) and a rear piece placed at `start` (world) that attaches to it.
std::function<void(World&)> rearScene(Flags f, Vec3 start = {0, 2, -1}) {
  // f and start are captured by copy because they are parameters that are gone by the time the
  // returned function builds the scene.
  return [f, start](World& w) {
    SceneObject& body = w.createObject("body");
    body.transform().setPosition({0, 1, 0});
    SceneObject& piece = w.createObject("piece");
    piece.transform().setPosition(start);
    // The quarter turn gives the glide a rotation to undo, which GlidesAtFiveUnitsPerSecond
    // checks.
    piece.transform().setEulerAngles({0, 90, 0});
    rear& r = piece.addComponent<rear>();
    // The piece starts as a root object that merely points at the body; becoming its child is left
    // to the component.
    r.body = &body;
    r.hammer = f.hammer;
    r.limo = f.limo;
    r.police = f.police;
    r.sport = f.sport;
  };
}

TEST(Rear, AttachesToItsBodyAndGlidesToTheTargetOfTheFirstTrueTypeFlag) {
  struct Case {
    const char* name;
    Flags flags;
    Vec3 target;
  };
  // Targets are local to the body. The last two rows set two flags each and fix the precedence:
  // limo wins over sport, and hammer wins over police.
  const Case cases[] = {
      {"none", {}, {0, 0.85f, -1.2f}},
      {"hammer", {.hammer = true}, {0, -0.25f, -1.2f}},
      {"limo", {.limo = true}, {0, -0.5f, -2.1f}},
      {"police", {.police = true}, {-1.1f, -0.1f, -1.7f}},
      {"sport", {.sport = true}, {0, 0.1f, -1.8f}},
      {"limo and sport", {.limo = true, .sport = true}, {0, -0.5f, -2.1f}},
      {"hammer and police", {.hammer = true, .police = true}, {0, -0.25f, -1.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(rearScene(c.flags));
    // Reaching the piece through the body's first child already requires that it has attached
    // itself.
    SceneObject& piece = *rig.at("body").child(0);
    EXPECT_EQ(piece.name(), "piece");
    // World (0, 2, -1) minus the body's (0, 1, 0) gives local (0, 1, -1). Had attaching kept the
    // local numbers instead, y would still be 2.
    expectAt(piece.transform(), {0, 1, -1});  // the world position was kept
    rear& r = *piece.getComponent<rear>();
    r.checky = true;
    // The component clears the flag itself on arrival, so the flag serves as both command and
    // completion signal.
    rig.runUntil([&] { return !r.checky; });
    expectAt(piece.transform(), c.target);
    // And back to where it sat on the body.
    r.unchecky = true;
    rig.runUntil([&] { return !r.unchecky; });
    expectAt(piece.transform(), {0, 1, -1});
  }
}

TEST(Rear, GlidesAtFiveUnitsPerSecond) {
  // Height 1.85 less the body's 1 is already the target's 0.85, so the whole path runs along z,
  // from 4.8 to -1.2.
  Rig rig(rearScene({}, {0, 1.85f, 4.8f}));  // 6 units in front of its segment target
  rear& r = *rig.at("body/piece").getComponent<rear>();
  r.checky = true;
  const int frames = rig.runUntil([&] { return !r.checky; });
  // 6 / 5 = 1.2 s, which is 72 frames at 60 per second.
  EXPECT_EQ(frames, 72);  // 6 units at 5 per second
  EXPECT_LT(angle(rig.at("body/piece").transform().localRotation(), Quat::identity()), 0.01f)
      << "turned straight";
}

TEST(Rear, ACommandGivenDuringTheOtherGlideWaitsForItToArrive) {
  Rig rig(rearScene({}));
  SceneObject& piece = *rig.at("body").child(0);
  rear& r = *piece.getComponent<rear>();
  r.checky = true;
  rig.runUntil([&] { return !r.checky; });
  r.unchecky = true;
  rig.engine.runFrames(3);
  r.checky = true;  // the car gains again while the piece is still gliding back
  float distance = length(piece.transform().localPosition() - Vec3{0, 1, -1});
  // The distance must shrink on every frame until the flag clears. The assert also ends the test
  // if the piece stalls, so the loop can't run forever.
  while (r.unchecky) {
    rig.engine.runFrame();
    const float now = length(piece.transform().localPosition() - Vec3{0, 1, -1});
    ASSERT_LT(now, distance) << "it keeps going back first";
    distance = now;
  }
  // The waiting command must survive the glide back; the piece then sets off for its target
  // without being told again.
  EXPECT_TRUE(r.checky);
  expectAt(piece.transform(), {0, 1, -1});
  rig.runUntil([&] { return !r.checky; });
  expectAt(piece.transform(), {0, 0.85f, -1.2f});
}

// --- rearback -----------------------------------------------------------------------------

constexpr Vec3 kStart{0.5f, 0.4f, -1.2f};

std::function<void(World&)> rearbackScene(bool hammer, bool limo, bool sport) {
  return [=](World& w) {
    SceneObject& car = w.createObject("car");
    SceneObject& tail = car.addChild("tail");
    tail.transform().setLocalPosition(kStart);
    rearback& rb = tail.addComponent<rearback>();
    rb.hammer = hammer;
    rb.limo = limo;
    rb.sport = sport;
  };
}

TEST(Rearback, GlidesBackByTheOffsetsOfTheFirstTrueTypeFlag) {
  struct Case {
    const char* name;
    bool hammer, limo, sport;
    float back, lift;
  };
  // back is added to z and lift to y, while x stays put. With no flag, (0.5, 0.4, -1.2) becomes
  // (0.5, 1.55, -1.0). The last row shows limo winning over sport.
  const Case cases[] = {
      {"none", false, false, false, 0.2f, 1.15f},      {"hammer", true, false, false, 1.15f, 0},
      {"limo", false, true, false, 0.95f, 0},          {"sport", false, false, true, 0.7f, 0.45f},
      {"limo and sport", false, true, true, 0.95f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(rearbackScene(c.hammer, c.limo, c.sport));
    rearback& rb = *rig.at("car/tail").getComponent<rearback>();
    rb.getback = true;
    rig.runUntil([&] { return !rb.getback; });
    expectAt(rig.at("car/tail").transform(), kStart + Vec3{0, c.lift, c.back});
  }
}

TEST(Rearback, ForwardWithOneReturnsToTheStartAndResetsSoTheNextForwardTargetsTheSegmentPlace) {
  Rig rig(rearbackScene(true, false, false));
  Transform& t = rig.at("car/tail").transform();
  rearback& rb = *rig.at("car/tail").getComponent<rearback>();
  const Vec3 onSegment = kStart + Vec3{0, 0, 1.15f};
  rb.getback = true;
  rig.runUntil([&] { return !rb.getback; });
  // i selects the target of the forward glide: 1 leads to the start position, 0 to the place on
  // the segment. Arriving at the start sets it back to 0, which the second forward glide below
  // depends on.
  rb.i = 1;
  rb.getforward = true;
  rig.runUntil([&] { return !rb.getforward; });
  expectAt(t, kStart);
  EXPECT_EQ(rb.i, 0);
  // A position off in all three axes shows that the target is a fixed place, (0.5, 0.4, -0.05),
  // and not an offset from wherever the glide begins.
  t.setLocalPosition({0, 0, -3});  // moved onto another segment
  rb.getforward = true;
  rig.runUntil([&] { return !rb.getforward; });
  expectAt(t, onSegment);
}

TEST(Rearback, TheForwardGlideWaitsForTheGlideBack) {
  Rig rig(rearbackScene(true, false, false));
  Transform& t = rig.at("car/tail").transform();
  rearback& rb = *rig.at("car/tail").getComponent<rearback>();
  rb.getback = true;
  // One frame lets the glide back get under way before the opposite command arrives.
  rig.engine.runFrame();
  rb.i = 1;
  rb.getforward = true;
  float z = t.localPosition().z;
  // The glide back raises z from -1.2 towards -0.05 and the forward one lowers it, so a z that
  // fails to grow means the order was broken. The frame that clears getback leaves the loop
  // unchecked.
  for (rig.engine.runFrame(); rb.getback; rig.engine.runFrame()) {
    ASSERT_GT(t.localPosition().z, z) << "still on its way back";
    z = t.localPosition().z;
  }
  EXPECT_TRUE(rb.getforward);
  rig.runUntil([&] { return !rb.getforward; });
  expectAt(t, kStart);
}

// --- rearback1 ----------------------------------------------------------------------------

TEST(Rearback1, GlidesByItsTypesDistanceFromTheDepthItHadWhenTheGlideBegan) {
  struct Case {
    const char* name;
    bool hammer, limo;
    float back;
  };
  // Here the distance is subtracted from z, unlike in rearback: with no flag the piece goes from 3
  // to 1.7. Hammer wins over limo.
  const Case cases[] = {{"none", false, false, 1.3f},
                        {"hammer", true, false, 1.15f},
                        {"limo", false, true, 0.95f},
                        {"hammer and limo", true, true, 1.15f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig([&](World& w) {
      SceneObject& o = w.createObject("piece");
      o.transform().setLocalPosition({1, 2, 3});
      rearback1& r = o.addComponent<rearback1>();
      r.hammer = c.hammer;
      r.limo = c.limo;
      r.zp = 40;  // a scene value: the glide takes its own depth
    });
    SceneObject& o = rig.at("piece");
    rearback1& r = *o.getComponent<rearback1>();
    r.getback = true;
    rig.runUntil([&] { return !r.getback; });
    expectAt(o.transform(), {1, 2, 3 - c.back});
    // The 40 has been replaced by the depth at the start of the glide, and the forward glide then
    // ends at that same depth.
    EXPECT_FLOAT_EQ(r.zp, 3);
    r.getforward = true;
    rig.runUntil([&] { return !r.getforward; });
    expectAt(o.transform(), {1, 2, 3});
  }
}

// Neither glide waits for the other here, in contrast to rear and rearback: the two pull in
// opposite directions and neither arrives.
TEST(Rearback1, WithBothFlagsSetTheGlidesNeverEnd) {
  Rig rig([](World& w) {
    rearback1& r = w.createObject("piece").addComponent<rearback1>();
    r.getback = true;
    r.getforward = true;
  });
  rig.engine.runFrames(600);
  rearback1& r = *rig.at("piece").getComponent<rearback1>();
  EXPECT_TRUE(r.getback);
  EXPECT_TRUE(r.getforward);
  // After 600 frames, or 10 s, the piece may be at most one frame's step from its starting depth
  // of 0: 5 / 60, about 0.083.
  EXPECT_NEAR(rig.at("piece").transform().localPosition().z, 0.0f, 5 * kFrame + 1e-5f);
}

}  // namespace
}  // namespace axle::test
