// Collider shapes and sizes, as rays and bodies meet them, and changes made while playing.
#include "physics_fixture.h"
#include "platform/mesh_collider.h"
#include "platform/mesh_renderer.h"

namespace axle::test {
namespace {

// Most checks here measure a shape from outside by casting a ray straight down and comparing the
// height it meets, so they cover the collider as physics holds it rather than the values set on
// the component.
class ShapeTest : public PhysicsTest {
 protected:
  // Height of the first surface straight below (x, 10, z).
  float topAt(float x = 0, float z = 0) {
    RaycastHit hit;
    // The ray runs from y = 10 down to y = -10. A miss gives -100, far from every height the tests
    // expect, so a missing collider fails the check instead of passing for a low surface.
    return engine.raycast({x, 10, z}, Vec3::down(), 20, hit) ? hit.point.y : -100.0f;
  }
  // On the ground: a car body at `at` with a 1 m box chassis.
  SceneObject& groundAndCar(World& w, Vec3 at) {
    ground(w);
    SceneObject& car = w.createObject("car");
    car.transform().setLocalPosition(at);
    // Just the rotation about X is frozen; the tests that use this car keep its load centred.
    body(car).freezeRotationX = true;
    box(w, "chassis", {}, {1, 1, 1}, false, &car);
    return car;
  }
};

TEST_F(ShapeTest, MeshColliderTakesTheRendererShapeOrItsOwn) {
  struct Case {
    const char* name;
    const char* rendererShape;  // nullptr: no renderer
    Vec3 rendererSize;
    bool useRenderer;
    const char* ownShape;
    Vec3 ownSize;
    // Off-centre rays tell apart shapes of equal height: a sphere and a cylinder 2 tall both reach
    // 1.0 at the centre, but 0.6 to the side the sphere is at sqrt(1 - 0.36) = 0.8.
    Vec3 rayOffset;  // from the centre, sideways
    float top;       // height of the surface the ray meets
  };
  // In each row with a renderer, its values and the collider's own lead to different results, so
  // reading the wrong source fails. The unused 1 m box would give 0.5 at the centre and be missed
  // by the offset rays. The last row asks for a renderer that isn't there and must fall back to
  // its own sphere.
  const Case cases[] = {
      {"renderer box", "box", {2, 4, 2}, true, "box", {1, 1, 1}, {}, 2.0f},
      {"renderer sphere: off centre the surface is lower",
       "sphere",
       {2, 2, 2},
       true,
       "box",
       {1, 1, 1},
       {0.6f, 0, 0},
       0.8f},
      {"renderer capsule", "capsule", {1, 3, 1}, true, "box", {1, 1, 1}, {}, 1.5f},
      {"renderer cylinder: flat top off centre",
       "cylinder",
       {2, 2, 2},
       true,
       "box",
       {1, 1, 1},
       {0.6f, 0, 0},
       1.0f},
      {"renderer plane is thin", "plane", {4, 1, 4}, true, "box", {1, 1, 1}, {}, 0.005f},
      {"named mesh collides as its box", "mesh", {2, 3, 2}, true, "box", {1, 1, 1}, {0.9f, 0, 0}, 1.5f},
      {"own values when not using the renderer", "box", {2, 4, 2}, false, "box", {1, 6, 1}, {}, 3.0f},
      {"own values without a renderer", nullptr, {}, true, "sphere", {3, 3, 3}, {}, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load([&](World& w) {
      SceneObject& o = w.createObject("piece");
      if (c.rendererShape) {
        auto& r = o.addComponent<MeshRenderer>();
        r.shape = c.rendererShape;
        r.size = c.rendererSize;
      }
      auto& m = o.addComponent<MeshCollider>();
      m.setUseRenderer(c.useRenderer);
      m.setShapeName(c.ownShape);
      m.setSize(c.ownSize);
    });
    // The tolerance is smaller than the plane's 0.005, so a surface at height 0 would not pass for
    // it.
    EXPECT_NEAR(topAt(c.rayOffset.x, c.rayOffset.z), c.top, 2e-3f);
  }
}

TEST_F(ShapeTest, SizeCenterAndScaleChangesWhilePlayingTakeEffectAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> change;
    float top;
  };
  // The piece is a 1 m cube centred on the origin with its top at 0.5. A height of 3 puts the top
  // at 1.5, a centre raised by 1 also gives 1.5, a scale of 4 gives 2.0, a doubled parent gives
  // 1.0 and a parent raised by 1 gives 1.5.
  const Case cases[] = {
      {"size",
       [](SceneObject& o) {
         o.getComponent<BoxCollider>()->setSize({1, 3, 1});
       },
       1.5f},
      {"center",
       [](SceneObject& o) {
         o.getComponent<BoxCollider>()->setCenter({0, 1, 0});
       },
       1.5f},
      {"own scale",
       [](SceneObject& o) {
         o.transform().setLocalScale({1, 4, 1});
       },
       2.0f},
      {"parent's scale",
       [](SceneObject& o) {
         // Here and in the next case nothing on the collider's own object changes, so the change
         // has to be noticed through its parent.
         o.parent()->transform().setLocalScale({2, 2, 2});
       },
       1.0f},
      {"parent moved",
       [](SceneObject& o) {
         o.parent()->transform().setLocalPosition({0, 1, 0});
       },
       1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* piece = nullptr;
    load([&](World& w) {
      SceneObject& holder = w.createObject("holder");
      piece = &box(w, "piece", {}, {1, 1, 1}, false, &holder);
    });
    steps(1);
    // Confirms that the collider was already in place at its old size, so the check after the
    // change measures an update and not a first placement.
    ASSERT_NEAR(topAt(), 0.5f, 1e-3f);
    c.change(*piece);
    steps(1);
    EXPECT_NEAR(topAt(), c.top, 1e-3f);
  }
}

TEST_F(ShapeTest, CompoundChildResizedWhilePlayingCarriesTheBody) {
  RigidBody* rb = nullptr;
  SceneObject* leg = nullptr;
  load([&](World& w) {
    ground(w);
    SceneObject& o = w.createObject("table");
    o.transform().setLocalPosition({0, 0.5f, 0});
    rb = &body(o);
    rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
    leg = &box(w, "leg", {}, {1, 1, 1}, false, &o);
  });
  simulate(0.5f);
  ASSERT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  for (int frame = 0; frame < 60; ++frame) {
    auto* c = leg->getComponent<BoxCollider>();
    Vec3 size = c->size();
    // Growing from 1 to 3 by 0.05 takes 40 of the 60 frames. The box grows about its centre, so
    // its bottom moves down 0.025 a frame and the contact with the ground has to lift the body.
    size.y = std::min(3.0f, size.y + 0.05f);
    c->setSize(size);
    engine.runFrame();
  }
  simulate(0.5f);
  EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.02f) << "a leg 3 tall holds its centre 1.5 up";
}

TEST_F(ShapeTest, ColliderAddedUnderABodyWhilePlayingMovesWithIt) {
  SceneObject* carObject = nullptr;
  load([&](World& w) {
    carObject = &w.createObject("car");
    body(*carObject).useGravity = false;
    box(w, "chassis", {}, {1, 1, 1}, false, carObject);
    // The spy sits on the object with the body, which has no collider of its own, so it hears of
    // contacts made by the colliders below it.
    spy(*carObject, "car");
    box(w, "zone", {0, 0, 5}, {1, 1, 1}, true);
  });
  steps(2);
  // The nose spans z = 4.15 to 4.65 and the zone begins at 4.5, so they overlap. The chassis ends
  // at 0.5 and can't reach the zone itself.
  box(engine.world(), "nose", {0, 0, 4.4f}, {0.5f, 0.5f, 0.5f}, false, carObject);
  steps(2);
  // Comparing the whole log also shows that nothing was reported before the nose was added. The
  // first step after that gives the enter and the second the stay.
  EXPECT_EQ(log, (ContactLog{"car:triggerEnter:zone", "car:triggerStay:zone"}));
}

TEST_F(ShapeTest, ColliderReparentedFromTheSceneOntoABodyBecomesPartOfIt) {
  SceneObject* carObject = nullptr;
  SceneObject* crate = nullptr;
  load([&](World& w) {
    carObject = &groundAndCar(w, {0, 3, 0});
    // With no body above it the crate is static, its top at y = 2, which holds the car's centre at
    // 2.5.
    crate = &box(w, "crate", {0, 1.5f, 0}, {1, 1, 1});
  });
  steps(1);
  // The car's chassis rests on the static crate.
  simulate(1);
  EXPECT_NEAR(carObject->transform().position().y, 2.5f, 0.02f);
  // The crate keeps its place in the world, 1 m below the car's centre. As part of the body it no
  // longer holds the car up, and both drop 1 m until the crate's bottom meets the ground.
  crate->setParent(carObject);
  simulate(1.5f);
  EXPECT_NEAR(carObject->transform().position().y, 1.5f, 0.02f)
      << "the crate came along and now rests on the ground";
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

// Tree changes that only move objects between parents take a shorter way than those that add
// objects or components: each must still reach the next step.
TEST_F(ShapeTest, ColliderReparentedOffABodyToTheRootStaysWhereItWas) {
  SceneObject* carObject = nullptr;
  SceneObject* cargo = nullptr;
  load([&](World& w) {
    carObject = &groundAndCar(w, {0, 0.5f, 0});
    cargo = &box(w, "cargo", {0, 2, 0}, {1, 1, 1}, false, carObject);
  });
  simulate(0.5f);
  ASSERT_NEAR(topAt(0), 3.0f, 0.02f);
  cargo->setParent(nullptr);
  // The step comes before the car is moved, so that the cargo has left the body by the time the
  // body jumps away.
  steps(1);
  carObject->transform().setPosition({5, 0.5f, 0});
  steps(2);
  // The cargo's centre stays at 2.5 and its top at 3.0. Had it gone along, the ray here would meet
  // the ground at 0 and the one at x = 5 would read 3.0.
  EXPECT_NEAR(topAt(0), 3.0f, 0.02f) << "the cargo stays behind, static";
  EXPECT_NEAR(topAt(5), 1.0f, 0.02f) << "the car left without it";
}

TEST_F(ShapeTest, ColliderAddedToAnObjectInPlayTakesPart) {
  SceneObject* pad = nullptr;
  load([&](World& w) {
    ground(w);
    pad = &w.createObject("pad");
    pad->transform().setLocalPosition({3, 1, 0});
  });
  steps(2);
  // The pad has no collider yet, so the ray passes through its place and meets the ground.
  ASSERT_NEAR(topAt(3), 0.0f, 1e-3f);
  pad->addComponent<BoxCollider>().setSize({1, 1, 1});
  steps(1);
  EXPECT_NEAR(topAt(3), 1.5f, 1e-3f);
}

TEST_F(ShapeTest, TwoCompoundBodiesNameTheChildrenThatTouch) {
  load([&](World& w) {
    // The facing sides start 3 m apart and close at 4 m/s, so they meet after about 0.75 s, within
    // the second simulated.
    for (const auto& [name, x, v] : {std::tuple{"left", -2.0f, 2.0f}, std::tuple{"right", 2.0f, -2.0f}}) {
      SceneObject& o = w.createObject(name);
      o.transform().setLocalPosition({x, 0, 0});
      body(o).useGravity = false;
      o.getComponent<RigidBody>()->setVelocity({v, 0, 0});
      box(w, std::string(name) + "-top", {0, 1, 0}, {1, 1, 1}, false, &o);
      // The spies sit on the child boxes, and the names they log must be those of the other child,
      // not of the bodies "left" and "right".
      spy(box(w, std::string(name) + "-bottom", {0, 0, 0}, {1, 1, 1}, false, &o),
          std::string(name) + "-bottom");
    }
  });
  simulate(1);
  EXPECT_EQ(count("left-bottom:collisionEnter:right-bottom"), 1);
  EXPECT_EQ(count("right-bottom:collisionEnter:left-bottom"), 1);
}

TEST_F(ShapeTest, BadValuesAreReportedOnceAndReplacedBySafeOnes) {
  struct Case {
    const char* name;
    std::function<void(RigidBody&)> spoil;
    std::string line;
  };
  // Each line carries the object's name, so "crate" must match the name given to the box below.
  const Case cases[] = {
      {"zero mass", [](RigidBody& rb) { rb.mass = 0; },
       "physics: crate: RigidBody mass must be a number above 0; using 1"},
      {"negative drag", [](RigidBody& rb) { rb.drag = -1; },
       "physics: crate: RigidBody drag must be a number of 0 or more; using 0"},
      {"NaN velocity",
       [](RigidBody& rb) {
         rb.setVelocity({NAN, 0, 0});
       },
       "physics: crate: RigidBody velocity is not a number; ignored"},
      {"NaN position",
       [](RigidBody& rb) {
         rb.transform().setLocalPosition({0, NAN, 0});
       },
       "physics: crate: RigidBody pose is not a number; keeping the last one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log lines collect in the fixture across loads, so those of the previous case would
    // otherwise break the exact comparison.
    logLines.clear();
    RigidBody* rb = nullptr;
    load([&](World& w) {
      ground(w);
      rb = &body(box(w, "crate", {0, 0.5f, 0}, {1, 1, 1}));
    });
    // The body is first simulated with good values, which gives the bad pose case a last valid
    // pose to return to.
    steps(2);
    c.spoil(*rb);
    // About 50 steps run while a bad mass or drag stays set, yet a single line is expected: the
    // report must not repeat with each step.
    simulate(1);
    EXPECT_EQ(logLines, std::vector<std::string>{c.line});
    // The body goes on resting where it was.
    EXPECT_LT(length(rb->velocity()), 0.05f);
    // This also catches a NaN that got through, since any comparison with NaN is false and the
    // check fails.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  }
}

}  // namespace
}  // namespace axle::test
