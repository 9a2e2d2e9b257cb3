// Ray casts: the closest hit, triggers included, colliders around the origin left out.
#include <cmath>

#include "physics_fixture.h"

namespace axle::test {
namespace {

// Casts rays through small scenes built in code and checks which collider the engine reports, and
// mostly how far off it is. A cast fills the shared hit, and hitName reads the collider's name
// back from it, so the name only makes sense after a cast. Some tests call the engine directly to
// reach the overload that takes a body to ignore, and they write the same hit. Triggers stop a ray
// just as solid colliders do, while a collider that holds the origin does not.
class RaycastTest : public PhysicsTest {
 protected:
  bool cast(Vec3 origin, Vec3 direction, float distance) {
    return engine.raycast(origin, direction, distance, hit);
  }
  std::string hitName() const { return hit.collider ? hit.collider->object().name() : "-"; }
  RaycastHit hit;
};

TEST_F(RaycastTest, RayDownFromInsideTheCarHitsTheTriggerThenTheGroundNeverTheCar) {
  SceneObject* zone = nullptr;
  SceneObject* carObject = nullptr;
  load([&](World& w) {
    ground(w);
    // Spans y = 0 to 0.5, so its underside lies level with the ground's top and the two surfaces a
    // falling ray can meet are 0.5 apart.
    zone = &box(w, "zone", {0, 0.25f, 0}, {4, 0.5f, 4}, true);
    carObject = &w.createObject("car");
    carObject->transform().setLocalPosition({0, 1.5f, 0});
    body(*carObject).isKinematic = true;
    box(w, "chassis", {}, {1, 1, 2}, false, carObject);
    box(w, "sensor", {}, {1.2f, 1.2f, 2.2f}, true, carObject);
  });
  steps(1);
  // The origin is at y = 1.7, inside both the chassis (1.0 to 2.0) and the sensor (0.9 to 2.1), so
  // both are left out. The zone's top is then 1.2 away, and the ray's end at -1.8 lies below the
  // ground's top.
  const Vec3 origin = carObject->transform().position() + Vec3{0, 0.2f, 0};
  ASSERT_TRUE(cast(origin, Vec3::down(), 3.5f));
  EXPECT_EQ(hitName(), "zone");
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.distance, origin.y - 0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

  zone->setActive(false);
  steps(1);
  ASSERT_TRUE(cast(origin, Vec3::down(), 3.5f));
  EXPECT_EQ(hitName(), "ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, origin.y, 1e-4f);
}

TEST_F(RaycastTest, ClosestHitAlongTheRay) {
  load([&](World& w) {
    box(w, "near", {0, 0, 3}, {1, 1, 1});
    box(w, "far", {0, 0, 6}, {1, 1, 1});
    SceneObject& tilted = box(w, "tilted", {5, 0, 0}, {1, 1, 1});
    // Turned 45 degrees about y, the unit box points an edge at the origin, half a diagonal
    // (0.70711) from its centre instead of 0.5.
    tilted.transform().setLocalRotation(Quat::euler(0, 45, 0));
    SceneObject& scaled = box(w, "scaled", {0, 5, 0}, {1, 1, 1});
    scaled.transform().setLocalScale({1, 4, 1});
  });
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float distance;
    const char* expect;  // "-" for no hit
    float along;         // distance of the hit
  };
  // The near box's face is at 3 - 0.5 = 2.5, so a reach of 2.4 misses it. The scaled box is 4
  // tall, which puts its underside at 5 - 2 = 3. With a direction of length 7 the distance is
  // still 2.5, so it counts world units, not multiples of the direction.
  const Case cases[] = {
      {"nearest of two", {0, 0, 0}, {0, 0, 1}, 10, "near", 2.5f},
      {"direction need not be unit length", {0, 0, 0}, {0, 0, 7}, 10, "near", 2.5f},
      {"origin inside is left out", {0, 0, 3}, {0, 0, 1}, 10, "far", 2.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 2.4f, "-", 0},
      {"rotated box: its corner faces the ray", {0, 0, 0}, {1, 0, 0}, 10, "tilted", 5 - 0.70711f},
      {"scaled box", {0, 0, 0}, {0, 1, 0}, 10, "scaled", 3.0f},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 10, "-", 0},
      {"not a number", {0, 0, 0}, {0, 0, NAN}, 10, "-", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hit = {};
    const bool found = cast(c.origin, c.direction, c.distance);
    EXPECT_EQ(found ? hitName() : "-", c.expect);
    if (found) {
      EXPECT_NEAR(hit.distance, c.along, 1e-3f);
    }
  }
}

TEST_F(RaycastTest, IgnoringABodySkipsEverythingThatMovesWithItButNothingElse) {
  RigidBody* own = nullptr;
  load([&](World& w) {
    ground(w);
    SceneObject& car = w.createObject("car");
    car.transform().setLocalPosition({0, 3, 0});
    own = &body(car);
    own->isKinematic = true;
    box(w, "wheel", {0, -1, 0}, {1, 0.5f, 1}, false, &car);
    box(w, "sensor", {0, -2, 0}, {1, 0.5f, 1}, true, &car);
    SceneObject& other = w.createObject("other");
    other.transform().setLocalPosition({0, 0.5f, 0});
    body(other).isKinematic = true;
    box(w, "otherbox", {}, {1, 0.2f, 1}, false, &other);
  });
  steps(1);
  const Vec3 origin{0, 4, 0};
  ASSERT_TRUE(engine.raycast(origin, Vec3::down(), 10, hit));
  EXPECT_EQ(hitName(), "wheel");
  ASSERT_TRUE(engine.raycast(origin, Vec3::down(), 10, hit, own));
  EXPECT_EQ(hitName(), "otherbox");  // another body's collider still counts
  EXPECT_NEAR(hit.point.y, 0.6f, 1e-4f);
  ASSERT_TRUE(engine.raycast({5, 4, 0}, Vec3::down(), 10, hit, own));
  EXPECT_EQ(hitName(), "ground");
}

// A speed strip's trigger as the car's ground probe meets it, all along its length: a probe
// starting above the strip hits its top, one starting inside it sees the road below, wherever
// along a long strip it is cast.
TEST_F(RaycastTest, LongBoxesAreHitTheSameAllAlongTheirLength) {
  const float lengths[] = {10, 60, 80, 100, 120, 400};
  for (float length : lengths) {
    SCOPED_TRACE(length);
    load([&](World& w) {
      ground(w, {0, -0.5f, 0}, {20, 1, 1000});
      box(w, "strip", {0, 0.42f, 0}, {3, 1, length}, true);
    });
    steps(1);
    for (float along = -0.49f; along <= 0.49f; along += 0.035f) {
      const float z = along * length;
      SCOPED_TRACE(z);
      ASSERT_TRUE(cast({0.3f, 2.0f, z}, Vec3::down(), 3.5f));
      EXPECT_EQ(hitName(), "strip");
      EXPECT_NEAR(hit.point.y, 0.92f, 1e-3f);
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
      ASSERT_TRUE(cast({0.3f, 0.9f, z}, Vec3::down(), 3.5f));
      EXPECT_EQ(hitName(), "ground") << "the origin is inside the strip";
      EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    }
  }
}

TEST_F(RaycastTest, SeesCollidersAddedSinceTheLastStep) {
  load([&](World&) {});
  steps(1);
  // No step runs between adding this box and the cast, so the ray itself has to find the new
  // collider.
  box(engine.world(), "late", {0, -2, 0}, {1, 1, 1});
  ASSERT_TRUE(cast({0, 0, 0}, Vec3::down(), 5));
  EXPECT_EQ(hitName(), "late");
}

// A ray down the very edge of a box meets it however the box came to be where it is: placed
// once when the scene loaded, or placed again after something in the scene changed.
TEST_F(RaycastTest, EdgeOfABoxIsHitWhetherItWasEverPlacedAgain) {
  load([&](World& w) {
    ground(w);
    box(w, "plate", {0, 0.2f, 0.5f}, {1, 0.4f, 1});  // from z = 0 to z = 1
  });
  steps(1);
  const auto edge = [&] {
    ASSERT_TRUE(cast({0, 2, 1}, Vec3::down(), 5));
    EXPECT_EQ(hitName(), "plate");
    EXPECT_NEAR(hit.point.y, 0.4f, 1e-3f);
  };
  edge();
  engine.world().createObject("newcomer");  // a tree change
  steps(1);
  edge();
}

}  // namespace
}  // namespace axle::test
