// The connectors: pieces that sit on one point, aim at another and stretch to its distance,
// and stick1, which eases toward the piece ahead of it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

#include "car/stick1.h"
#include "car/stickon.h"
#include "car/stickon1.h"
#include "car/stickon2.h"
#include "engine/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/null_field_visitor.h"
#include "platform/scene_object.h"
#include "support/engine_checks.h"

namespace axle::test {
namespace {

using Rig = CodeSceneRig;

bool finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

enum class Kind { Stickon, Stickon1, Stickon2 };

// Points a and b (world) under a parent at (0, 5, 0), and the connector `bar` with a tilt.
std::function<void(World&)> connectorScene(Kind kind, Vec3 a, Vec3 b) {
  // Captures by value, because the scene is built after this function has returned and its
  // arguments are gone.
  return [=](World& w) {
    SceneObject& car = w.createObject("car");
    // With the parent 5 up, local and world positions differ, so a connector that mixed the two
    // would miss its point by 5.
    car.transform().setPosition({0, 5, 0});
    SceneObject& pa = car.addChild("a");
    pa.transform().setPosition(a);
    SceneObject& pb = car.addChild("b");
    pb.transform().setPosition(b);
    SceneObject& bar = car.addChild("bar");
    bar.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    // A starting tilt, so that a connector which never turned could not pass the aiming check by
    // luck.
    bar.transform().setEulerAngles({10, 20, 30});
    Component* c = nullptr;
    switch (kind) {
      case Kind::Stickon:
        c = &bar.addComponent<stickon>();
        break;
      case Kind::Stickon1:
        c = &bar.addComponent<stickon1>();
        break;
      case Kind::Stickon2:
        c = &bar.addComponent<stickon2>();
        break;
    }
    setObjectReference(*c, "a", &pa);
    setObjectReference(*c, "b", &pb);
  };
}

TEST(Stickon, SitsOnAAimsAnAxisAtBAndStretchesThatAxisWithTheDistance) {
  struct Case {
    const char* name;
    Kind kind;
    Vec3 b;
    // Worked from a distance of 2: 2 / 20 = 0.1, 2 x 10 = 20 and 2 x 14 = 28. The two axes that do
    // not stretch keep the 0.5 they were built with.
    Vec3 scale;  // for a distance of 2
  };
  const Vec3 a{1, 2, 3};
  // The vertical rows are the awkward directions: straight down is opposite to the up axis, where
  // the turning axis is not unique, and straight up is parallel to the usual up hint of a look
  // rotation. Either could give a NaN if handled carelessly.
  const Case cases[] = {
      {"stickon, up axis, distance / 20", Kind::Stickon, {1, 2, 5}, {0.5f, 0.1f, 0.5f}},
      {"stickon straight down", Kind::Stickon, {1, 0, 3}, {0.5f, 0.1f, 0.5f}},
      {"stickon1, forward axis, distance x 10", Kind::Stickon1, {3, 2, 3}, {0.5f, 0.5f, 20}},
      {"stickon2, forward axis, distance x 14", Kind::Stickon2, {1, 2, 1}, {0.5f, 0.5f, 28}},
      {"stickon1 straight up", Kind::Stickon1, {1, 4, 3}, {0.5f, 0.5f, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(connectorScene(c.kind, a, c.b));
    const Transform& t = rig.at("car/bar").transform();
    expectNear(t.position(), a);
    // The first kind aims its up axis and stretches y. The other two aim forward and stretch z.
    const Vec3 axis = c.kind == Kind::Stickon ? t.up() : t.forward();
    ASSERT_TRUE(finite(t.rotation()));
    expectNear(axis, normalized(c.b - a));
    expectNear(t.localScale(), c.scale);
  }
}

TEST(Stickon, CoincidingPointsKeepTheRotationAndGiveLengthZero) {
  for (Kind kind : {Kind::Stickon, Kind::Stickon1, Kind::Stickon2}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Built with the points apart, so the bar has a real aim to keep once b is moved onto a and
    // the direction has no length.
    Rig rig(connectorScene(kind, {1, 2, 3}, {1, 2, 5}));
    rig.at("car/b").transform().setPosition({1, 2, 3});
    const Quat before = rig.at("car/bar").transform().rotation();
    rig.engine.runFrame();
    const Transform& t = rig.at("car/bar").transform();
    ASSERT_TRUE(finite(t.rotation()));
    EXPECT_LT(angle(t.rotation(), before), 0.01f);
    // Exactly zero, not nearly: the stretched axis is the distance times a factor, and the
    // distance here is 0.
    EXPECT_EQ(kind == Kind::Stickon ? t.localScale().y : t.localScale().z, 0.0f);
  }
}

TEST(Stickon, FollowsItsPointsEveryFrameAndWaitsWithoutThem) {
  Rig rig(connectorScene(Kind::Stickon2, {0, 0, 0}, {2, 0, 0}));
  rig.at("car/b").transform().setPosition({-3, 0, 0});
  rig.engine.runFrame();
  // From x = 0 to x = -3 is a distance of 3, and 3 x 14 = 42. The length must stay positive
  // although b now lies on the other side.
  expectNear(rig.at("car/bar").transform().localScale(), {0.5f, 0.5f, 42});
  // With neither point set the bar must keep its place and scale and not fall to the origin.
  Rig lonely([](World& w) {
    SceneObject& bar = w.createObject("bar");
    bar.transform().setPosition({4, 4, 4});
    bar.addComponent<stickon>();
  });
  expectNear(lonely.at("bar").transform().position(), {4, 4, 4});
  expectNear(lonely.at("bar").transform().localScale(), {1, 1, 1});
}

// Two connectors on the same points under a tilted, scaled parent: `shown` with its bar drawn,
// `hidden` with it switched off (a segment not gained yet), so the hidden one only notes where
// it would go.
std::function<void(World&)> hiddenBarScene() {
  return [](World& w) {
    SceneObject& car = w.createObject("car");
    car.transform().setPosition({0.3f, 5, 2});
    car.transform().setEulerAngles({3, 17, 1});
    car.transform().setLocalScale({1.2f, 0.9f, 1.1f});
    car.addChild("a").transform().setLocalPosition({0.7f, -0.6f, 0.2f});
    car.addChild("b").transform().setLocalPosition({-0.7f, -0.6f, 0.3f});
    for (const char* name : {"shown", "hidden"}) {
      SceneObject& piece = car.addChild(name);
      stickon2& c = piece.addComponent<stickon2>();
      setObjectReference(c, "a", car.findChild("a"));
      setObjectReference(c, "b", car.findChild("b"));
      piece.addChild("bar").addComponent<MeshRenderer>().setEnabled(std::string_view(name) == "shown");
    }
  };
}

void expectSamePlace(const Transform& t, const Transform& reference) {
  EXPECT_EQ(t.localPosition(), reference.localPosition());
  EXPECT_EQ(t.localRotation(), reference.localRotation());
  EXPECT_EQ(t.localScale(), reference.localScale());
}

TEST(Stickon, AHiddenBarGoesWhereAShownOneWentOnceAnythingCouldSeeIt) {
  Rig rig(hiddenBarScene());
  Transform& car = rig.at("car").transform();
  Transform& a = rig.at("car/a").transform();
  const Transform& shown = rig.at("car/shown").transform();
  const Transform& hidden = rig.at("car/hidden").transform();
  auto drive = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      car.setPosition(car.position() + Vec3{0.01f, 0, 0.4f});
      a.setLocalPosition(a.localPosition() + Vec3{0.013f, 0, 0});
      rig.engine.runFrame();
    }
  };
  drive(5);
  rig.engine.catchUpUndone();  // what a state dump does first
  expectSamePlace(hidden, shown);

  // Taken out of the play after a frame, then its points move on: it shows the place of the
  // frame it was last in, as the shown one does.
  drive(3);
  rig.at("car/shown").setActive(false);
  rig.at("car/hidden").setActive(false);
  drive(4);
  rig.engine.catchUpUndone();
  expectSamePlace(hidden, shown);

  // Back, and its bar switched on: placed in that frame's late hooks, no catch-up needed.
  rig.at("car/shown").setActive(true);
  rig.at("car/hidden").setActive(true);
  drive(2);
  rig.at("car/hidden/bar").getComponent<MeshRenderer>()->setEnabled(true);
  drive(1);
  expectSamePlace(hidden, shown);

  // A main-thread call after the late hooks finds it placed.
  rig.at("car/hidden/bar").getComponent<MeshRenderer>()->setEnabled(false);
  drive(2);
  bool checked = false;
  rig.engine.postToMainThread([&] {
    expectSamePlace(hidden, shown);
    checked = true;
  });
  drive(1);
  EXPECT_TRUE(checked);
}

// --- stick1 -------------------------------------------------------------------------------

std::function<void(World&)> stickScene(bool withAhead) {
  // The two angles, 359 and 1, lie only 2 degrees apart on the circle but 358 apart as numbers,
  // which shows which way the easing goes.
  return [withAhead](World& w) {
    SceneObject& wheel = w.createObject("wheel");
    wheel.transform().setPosition({2, 0.4f, -3});
    SceneObject& ahead = w.createObject("ahead");
    ahead.transform().setLocalScale({2, 2, 2});
    ahead.transform().setLocalEulerAngles({0, 1, 0});
    SceneObject& fender = w.createObject("fender");
    fender.transform().setLocalEulerAngles({0, 359, 0});
    stick1& s = fender.addComponent<stick1>();
    setObjectReference(s, "a", &wheel);
    setObjectReference(s, "ahead", withAhead ? &ahead : nullptr);
  };
}

TEST(Stick1, SitsOnItsPointAndEasesScaleAndAnglesNumberByNumberTowardThePieceAhead) {
  // A short physics step, so one step shows the way the angle goes.
  Rig rig(stickScene(true), EngineOptions{.fixedStep = 0.005f});
  Transform& t = rig.at("fender").transform();
  expectNear(t.position(), {2, 0.4f, -3});
  // Building the rig has already run the connector, so scale and angles are put back before the
  // single step that is measured.
  t.setLocalScale({1, 1, 1});
  t.setLocalEulerAngles({0, 359, 0});
  rig.at("fender").getComponent<stick1>()->physicsStep();
  // The share of the gap closed in one step: 59 x 0.005 = 0.295, so the angle goes from 359 to
  // about 253.4. With a step of 0.02 the share would be 1.18, more than the whole gap.
  const float k = 59 * 0.005f;
  // 359 toward 1 goes down through 180, not up through 0.
  EXPECT_NEAR(t.localEulerAngles().y, 359 + (1 - 359) * k, 1e-2f);
  // Scale closes 20 x 0.005 = 0.1 of its gap in the step, from 1 to 1.1.
  expectNear(t.localScale(), Vec3{1, 1, 1} + Vec3{1, 1, 1} * (20 * 0.005f));
  // About a second, some 200 steps, is enough for both to settle on the piece ahead.
  rig.engine.runFrames(60);
  EXPECT_NEAR(t.localEulerAngles().y, 1, 1e-2f);
  expectNear(t.localScale(), {2, 2, 2}, 1e-3f);
}

TEST(Stick1, WithoutAPieceAheadOnlyItsPositionFollows) {
  Rig rig(stickScene(false));
  rig.engine.runFrames(30);
  const Transform& t = rig.at("fender").transform();
  expectNear(t.position(), {2, 0.4f, -3});
  // The angle set when the scene was built must survive the frames: a missing piece ahead means no
  // easing at all, not easing toward zero.
  EXPECT_NEAR(t.localEulerAngles().y, 359, 1e-2f);
  expectNear(t.localScale(), {1, 1, 1});
}

}  // namespace
}  // namespace axle::test
