// Both cars into the finish in the same physics step: contacts are delivered in the order of
// the colliders' stable ids, which follow scene order, so the car whose collider comes first in
// the scene wins the tie, every time.
#include <gtest/gtest.h>

#include "car/slide.h"
#include "engine/physics/bullet_physics.h"
#include "flow/level_scene.h"
#include "flow/win.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"

namespace axle::test {
namespace {

SceneObject& kinematicCar(World& w, const std::string& name, const std::string& tag, float x) {
  SceneObject& car = w.createObject(name);
  car.transform().setLocalPosition({x, 1, -10});
  car.addComponent<RigidBody>().isKinematic = true;
  SceneObject& collider = car.addChild("collider");
  collider.setTag(tag);
  collider.addComponent<BoxCollider>().setSize({1, 1, 2});
  return car;
}

void buildRace(World& w, bool playerFirstInScene) {
  SceneObject& finish = w.createObject("finish");
  finish.transform().setLocalPosition({0, 1, 20});
  finish.addComponent<win>().win1 = &finish.addChild("confetti").addComponent<ParticleEffect>();
  auto& line = finish.addComponent<BoxCollider>();
  line.setTrigger(true);
  line.setSize({20, 4, 1});
  w.createObject("endbonus").addChild("bonus").setActive(false);
  auto player = [&] { kinematicCar(w, "racer", "Player", -2).addComponent<slide>().speed = 21; };
  auto opponent = [&] { kinematicCar(w, "rival", "enemy", 2); };
  if (playerFirstInScene) {
    player();
    opponent();
  } else {
    opponent();
    player();
  }
}

class FinishOrderTest : public LevelTest {
 protected:
  FinishOrderTest() { engine.setPhysics(&physics); }
  BulletPhysics physics;
};

TEST_F(FinishOrderTest, TheCarWhoseColliderComesFirstInTheSceneWinsASameStepTie) {
  for (bool playerFirst : {true, false}) {
    SCOPED_TRACE(playerFirst ? "player first in the scene" : "opponent first in the scene");
    scenes = CodeScenes{};
    addLevels(1, [playerFirst](World& w) { buildRace(w, playerFirst); });
    open();
    engine.runFor(0.1f);
    // Both cars jump into the line between two steps.
    at("racer").transform().setPosition({-2, 1, 20});
    at("rival").transform().setPosition({2, 1, 20});
    engine.runFor(0.1f);
    const win& line = get<win>("finish");
    EXPECT_TRUE(line.one);
    EXPECT_EQ(line.wino1, playerFirst);
    EXPECT_EQ(line.lose1, !playerFirst);
    EXPECT_EQ(chase().enemyend, playerFirst);
    EXPECT_EQ(chase().lost, !playerFirst);
    EXPECT_EQ(get<slide>("racer").speed, playerFirst ? 28.0f : 21.0f);
  }
}

}  // namespace
}  // namespace axle::test
