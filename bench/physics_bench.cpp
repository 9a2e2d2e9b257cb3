// The cost of one physics step in a level-sized world, through the engine's Bullet adapter and
// in a bare Bullet world holding the same shapes. The adapter's extra work per step: comparing
// the change counts of the transforms above static colliders and looking at the bodies' moving
// colliders, writing poses back, refreshing trigger contacts after the step and turning
// contacts into callbacks. Prints the ratio of the two at the end.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "engine/physics/bullet_physics.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace axle {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 20.0f;
// At 20 m/s and 0.02 s a step a car covers 0.4 m per step, so a lap of 1000 steps takes it about
// 400 m, from z = 5 to about z = 405, short of the last slab's end at z = 595. A higher speed or a
// longer lap eats into that margin.
constexpr int kStepsPerLap = 1000;  // then the cars go back to the start

struct Piece {
  // Full extents; Bullet's boxes want half extents, so box() halves them for the bare world.
  Vec3 center, size;
  bool trigger;
};

// A 600 m track: 60 flush ground slabs, 140 rail blocks along the sides and 100 trigger gates
// across the lanes (300 static pieces).
std::vector<Piece> track() {
  std::vector<Piece> pieces;
  // Slab tops lie at y = 0 and slab i spans z = 10i - 5 to 10i + 5, so neighbours share an edge
  // and the cars cross a seam every 10 m.
  for (int i = 0; i < 60; ++i) pieces.push_back({{0, -0.5f, 10.0f * i}, {8, 1, 10}, false});
  for (int i = 0; i < 140; ++i) {
    // The integer i / 2 below pairs the blocks: 0 and 1 face each other at z = 0, 2 and 3 at z =
    // 4.3.
    const float side = i % 2 ? 3.5f : -3.5f;
    pieces.push_back({{side, 0.5f, 4.3f * (i / 2)}, {1, 1, 2}, false});
  }
  for (int i = 0; i < 100; ++i) pieces.push_back({{0, 1, 3 + 6.0f * i}, {6, 2, 0.5f}, true});
  return pieces;
}

// A car: chassis and two wheels (their spread changing every step) and a trigger volume.
struct CarLayout {
  Vec3 start;
};
const CarLayout kCars[] = {{{-1.2f, 0.6f, 5}}, {{1.2f, 0.6f, 5}}};
const Vec3 kChassis{0, 0.2f, 0}, kChassisSize{1, 0.4f, 2};
const Vec3 kWheelSize{0.3f, 0.6f, 0.6f};
const Vec3 kSensorSize{1.2f, 1, 2.2f};
// Both levels take the spread from this function of the step count, so their shapes change alike:
// between 0.4 and 0.8 m, with a period of about 126 steps.
float wheelSpread(int step) { return 0.6f + 0.2f * std::sin(0.05f * static_cast<float>(step)); }

// ---------------------------------------------------------------------------------------
// Through the adapter

struct AxleLevel {
  World world;
  BulletPhysics physics;
  // Not owned, and in the order of kCars: advance() uses the same index for a car and its start.
  std::vector<RigidBody*> cars;
  std::vector<SceneObject*> wheels;  // two per car
  int step = 0;

  AxleLevel() {
    for (const Piece& p : track()) {
      SceneObject& o = world.createObject("piece");
      o.transform().setLocalPosition(p.center);
      auto& c = o.addComponent<BoxCollider>();
      c.setSize(p.size);
      c.setTrigger(p.trigger);
    }
    for (const CarLayout& layout : kCars) {
      SceneObject& car = world.createObject("car");
      car.transform().setLocalPosition(layout.start);
      auto& rb = car.addComponent<RigidBody>();
      // Frozen rotation keeps contacts from tipping the car; setAngularFactor(0) does this in the
      // bare level.
      rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
      cars.push_back(&rb);
      addBox(car, "chassis", kChassis, kChassisSize, false);
      // Right wheel first, then left: advance() finds the wheels of car i at 2 * i and 2 * i + 1.
      wheels.push_back(&addBox(car, "rw", {wheelSpread(0), 0, 0}, kWheelSize, false));
      wheels.push_back(&addBox(car, "lw", {-wheelSpread(0), 0, 0}, kWheelSize, false));
      addBox(car, "sensor", {0, 0.3f, 0}, kSensorSize, true);
    }
    physics.sceneLoaded(world);
  }
  SceneObject& addBox(SceneObject& parent, const char* name, Vec3 at, Vec3 size, bool trigger) {
    SceneObject& o = world.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return o;
  }
  void advance() {
    ++step;
    const float spread = wheelSpread(step);
    for (std::size_t i = 0; i < cars.size(); ++i) {
      RigidBody& rb = *cars[i];
      if (step % kStepsPerLap == 0) rb.transform().setPosition(kCars[i].start);
      // Forced anew each step, so contacts can't slow the car for long or push it aside; y is
      // kept, or gravity could not build up a fall.
      rb.setVelocity({0, rb.velocity().y, kSpeed});
      wheels[2 * i]->transform().setLocalPosition({spread, 0, 0});
      wheels[2 * i + 1]->transform().setLocalPosition({-spread, 0, 0});
    }
    physics.step(world, kStep);
  }
};

void BM_AxleStep(benchmark::State& state) {
  AxleLevel level;
  // These 2000 steps include two jumps back to the start, at steps 1000 and 2000, so what grows on
  // first use does so before the count begins.
  for (int i = 0; i < 2 * kStepsPerLap; ++i) level.advance();  // every kind of step seen once
  const long before = gAllocations;
  for (auto _ : state) level.advance();
  state.counters["allocs/step"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(level.cars.front()->transform().position());
}
BENCHMARK(BM_AxleStep);

// A car probing the ground under it, as the game's cars do every physics step: a short ray
// down from inside the car that skips everything moving with the car.
constexpr float kProbeLength = 2.0f;
// For a car at its start height of 0.6 the ray runs from y = 1.1 down to y = -0.9, across the
// ground's top at 0.
const Vec3 kProbeLift{0, 0.5f, 0};

void BM_AxleRaycast(benchmark::State& state) {
  AxleLevel level;
  for (int i = 0; i < 100; ++i) level.advance();
  const long before = gAllocations;
  int hits = 0;
  // Nothing is stepped in here: the cars stay where the 100 steps left them, and the time is that
  // of the queries alone.
  for (auto _ : state) {
    for (RigidBody* car : level.cars) {
      RaycastHit hit;
      hits += level.physics.raycast(car->transform().position() + kProbeLift, Vec3::down(), kProbeLength, hit,
                                    car);
    }
  }
  state.counters["allocs/ray"] = static_cast<double>(gAllocations - before) /
                                 static_cast<double>(state.iterations() * level.cars.size());
  state.counters["hit share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * level.cars.size());
}
BENCHMARK(BM_AxleRaycast);

// ---------------------------------------------------------------------------------------
// Bare Bullet

struct BareLevel {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btGhostPairCallback ghostPairs;
  // Holds pointers to the members above, so they must be declared first. The shapes and objects
  // below it are destroyed before it, which is why the destructor has to take the objects out of
  // the world.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Car {
    // Declared before the body that points to it, so it is destroyed after it.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btPairCachingGhostObject> sensor;
  };
  std::vector<Car> cars;
  int step = 0;

  // By default Bullet recomputes every static AABB each step and lets static triggers pair with
  // static solids; `lean` turns both off, as the adapter does.
  explicit BareLevel(bool lean) {
    world.setForceUpdateAllAabbs(!lean);
    // Without this callback the ghost objects' own overlap lists would stay empty.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world.setGravity({0, -9.81f, 0});
    for (const Piece& p : track()) {
      btCollisionShape* shape = box(p.size);
      const btTransform at(btQuaternion::getIdentity(), toBt(p.center));
      if (p.trigger) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(shape);
        ghost->setWorldTransform(at);
        ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (lean) {
          // Static group, masked against static: a gate's bottom at y = 0 touches the slab top, so
          // with the default filter below the two would form a lasting pair.
          world.addCollisionObject(ghost.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
          world.addCollisionObject(ghost.get());
        }
        objects.push_back(std::move(ghost));
      } else {
        auto body =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
        // Posed before it is added, because adding computes the AABB from this transform and the
        // lean world does not refresh it for static bodies at rest.
        body->setWorldTransform(at);
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
      }
    }
    for (const CarLayout& layout : kCars) cars.push_back(makeCar(layout));
  }
  ~BareLevel() {
    for (Car& c : cars) {
      world.removeCollisionObject(c.sensor.get());
      world.removeRigidBody(c.body.get());
    }
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* box(Vec3 size) {
    // A slab of {8, 1, 10} becomes half extents {4, 0.5, 5}. The returned pointer survives growth
    // of the vector, which moves the owners and not the shapes.
    shapes.push_back(std::make_unique<btBoxShape>(toBt(size * 0.5f)));
    return shapes.back().get();
  }
  Car makeCar(const CarLayout& layout) {
    Car car;
    car.compound = std::make_unique<btCompoundShape>();
    // The order of adding fixes the child indices advance() uses: chassis 0, right wheel 1, left
    // wheel 2.
    car.compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(kChassis)), box(kChassisSize));
    for (float side : {1.0f, -1.0f})
      car.compound->addChildShape(btTransform(btQuaternion::getIdentity(), {side * wheelSpread(0), 0, 0}),
                                  box(kWheelSize));
    btVector3 inertia;
    car.compound->calculateLocalInertia(1, inertia);
    car.body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1, nullptr, car.compound.get(), inertia));
    car.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(layout.start)));
    car.body->setAngularFactor(0);
    // Setting a velocity does not wake a sleeping body, so the car must not fall asleep.
    car.body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(car.body.get());
    car.sensor = std::make_unique<btPairCachingGhostObject>();
    car.sensor->setCollisionShape(box(kSensorSize));
    car.sensor->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(car.sensor.get());
    return car;
  }
  void advance() {
    ++step;
    const float spread = wheelSpread(step);
    for (std::size_t i = 0; i < cars.size(); ++i) {
      Car& c = cars[i];
      if (step % kStepsPerLap == 0)
        c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(kCars[i].start)));
      const btVector3 v = c.body->getLinearVelocity();
      c.body->setLinearVelocity({0, v.y(), kSpeed});
      // The first update skips the compound's AABB and the second recomputes it, once for both
      // wheels.
      c.compound->updateChildTransform(1, btTransform(btQuaternion::getIdentity(), {spread, 0, 0}), false);
      c.compound->updateChildTransform(2, btTransform(btQuaternion::getIdentity(), {-spread, 0, 0}), true);
    }
    // With 0 substeps Bullet advances by exactly kStep; a positive count would cut the time into
    // its fixed 1/60 s steps and carry the rest over.
    world.stepSimulation(kStep, 0);
    for (Car& c : cars) {
      // The sensor is an object of its own, not a child of the compound, so it is carried along by
      // hand once the step has moved the body.
      c.sensor->setWorldTransform(c.body->getWorldTransform() *
                                  btTransform(btQuaternion::getIdentity(), {0, 0.3f, 0}));
    }
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareLevel level(state.range(0) != 0);
  for (auto _ : state) level.advance();
  benchmark::DoNotOptimize(level.cars.front().body->getWorldTransform().getOrigin());
}
// main() looks results up by the names this yields, such as "BM_BareBulletStep/lean:1"; after a
// rename the ratio silently goes unprinted.
BENCHMARK(BM_BareBulletStep)->ArgName("lean")->Arg(0)->Arg(1);

// The same probes in the lean bare world, skipping the car's body and sensor.
struct SkipCar : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  // Must be set before rayTest, since needsCollision dereferences it.
  const BareLevel::Car* car = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Rejecting the body drops chassis and wheels together, as they are one compound. The other
    // car and the gates can still be hit.
    return ClosestRayResultCallback::needsCollision(proxy) && o != car->body.get() && o != car->sensor.get();
  }
};

void BM_BareBulletRaycast(benchmark::State& state) {
  BareLevel level(true);
  for (int i = 0; i < 100; ++i) level.advance();
  int hits = 0;
  for (auto _ : state) {
    for (const BareLevel::Car& car : level.cars) {
      const btVector3 from = car.body->getWorldTransform().getOrigin() + toBt(kProbeLift);
      const btVector3 to = from - btVector3(0, kProbeLength, 0);
      SkipCar cb(from, to);
      cb.car = &car;
      level.world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  state.counters["hit share"] =
      static_cast<double>(hits) / static_cast<double>(state.iterations() * level.cars.size());
}
BENCHMARK(BM_BareBulletRaycast);

// Remembers the time per step of each benchmark, to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps plain runs and leaves out aggregates such as means; with repetitions the last run wins.
  // The times are in each benchmark's own unit, so two that are compared must share one.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace
}  // namespace axle

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  axle::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Prints nothing if either benchmark was filtered out or the bare time is zero. With 30 for the
  // adapter and 20 for bare Bullet it prints 1.50.
  const auto ratio = [&](const char* what, const char* ours, const char* bare) {
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(bare);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("%s cost, adapter / %s: %.2f\n", what, bare, a->second / b->second);
  };
  for (const char* bare : {"BM_BareBulletStep/lean:0", "BM_BareBulletStep/lean:1"})
    ratio("step", "BM_AxleStep", bare);
  ratio("ray", "BM_AxleRaycast", "BM_BareBulletRaycast");
  benchmark::Shutdown();
  return 0;
}
