// The car's rules behind the finish: "boblock" by trigger and by collision, coin gates and gems
// filling the chest, the chest and the chest ramp, and what happens when the car has not found
// the chest yet or the level has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "car/slide.h"
#include "flow/level_scene.h"
#include "physics/physics_fixture.h"
#include "platform/haptics.h"
#include "platform/mesh_renderer.h"
#include "platform/rigid_body.h"
#include "support/bonus_car.h"
#include "support/finish_chest_scene.h"

namespace axle::test {
namespace {

// Calls the car's contact handlers directly with made-up contacts and checks the outcome on the
// car, the chase camera, the chest and the haptics. A test first builds and opens a scene with
// load(), then sets car state such as speed or i, then sends contacts through trigger(), collide()
// and leaveSolid(). The car component is disabled in those scenes, so a value seen after a contact
// comes from the handler and not from driving. A contact names its obstacle by an id and the car's
// part by a small number, which lets a test touch one gate with two wheels. The last test drops
// the made-up contacts and lets physics move a car through gates and gems.
class RecordingHaptics : public Haptics {
 public:
  void play(HapticKind kind) override { kinds.push_back(kind); }
  // Left empty, so kinds holds one-shot haptics only and can be compared whole with an expected
  // list.
  void playContinuous(float, float, float) override {}
  void stopAll() override {}
  void stopContinuous() override {}
  std::vector<HapticKind> kinds;
};

// The renderer is there for the gem rule, which switches it off; the collider's enabled flag is
// what colliderOn() reads for the boblocks.
SceneObject& tagged(World& w, std::string name, std::string tag, bool trigger) {
  SceneObject& o = w.createObject(std::move(name));
  o.setTag(std::move(tag));
  o.addComponent<MeshRenderer>();
  o.addComponent<BoxCollider>().setTrigger(trigger);
  return o;
}

class EndBonusRulesTest : public LevelTest {
 protected:
  void SetUp() override { engine.setHaptics(&haptics); }
  // The car's own per-frame and per-step work stays off: these tests hand it the contacts.
  void load(bool withChest = true) {
    // Each call adds a new scene and opens that last one, so a test may call load() repeatedly and
    // start again with fresh obstacles and a fresh car.
    scenes.add([withChest](World& w) {
      buildCamera(w);
      if (withChest) buildChestScene(w);
      buildBonusCar(w).setEnabled(false);
      tagged(w, "boblock", "boblock", true);
      tagged(w, "wall", "boblock", false);
      tagged(w, "coinpass", "coinpass", true);
      tagged(w, "gempass", "gempass", true);
      tagged(w, "chestramp", "chestramp", false);
    });
    open(scenes.sceneCount() - 1);
    // Stands in for the lookup at the finish line, which these tests never cross.
    if (withChest) car().chestepic = &at("chestepic");
  }
  // Looked up anew on each call, so it follows the scene opened last; a reference kept across a
  // second load() would not.
  slide& car() { return get<slide>("MainCar"); }
  openchestcoin& chest() { return get<openchestcoin>("chestepic"); }
  // Reads the child's own active flag, which a test can clear to find out whether a later contact
  // shows it again.
  bool decided() { return at("levelcanvas/levelcomp").child(0)->activeSelf(); }
  Contact contact(std::string_view path, std::uint32_t id, int carCollider = 0) {
    Contact c;
    // Only an identity that tells the car's colliders apart: 0x100 for the first, 0x101 for the
    // second. No Collider lives at that address, so a handler that dereferences self would break
    // these tests.
    c.self = reinterpret_cast<Collider*>(static_cast<std::uintptr_t>(0x100 + carCollider));
    c.otherObject = &at(path);
    c.other = c.otherObject->getComponent<BoxCollider>();
    // Contacts sharing an id count as the same obstacle, so different obstacles within one test
    // need different ids.
    c.otherId = id;
    c.otherTag = c.otherObject->tag();
    return c;
  }
  void trigger(std::string_view path, std::uint32_t id, int carCollider = 0) {
    car().triggerEnter(contact(path, id, carCollider));
  }
  void collide(std::string_view path, std::uint32_t id, int carCollider = 0) {
    car().collisionEnter(contact(path, id, carCollider));
  }
  void leaveSolid(std::string_view path, std::uint32_t id) { car().collisionExit(contact(path, id)); }
  bool colliderOn(std::string_view path) { return get<BoxCollider>(path).enabled(); }
  void expectChestWin() {
    EXPECT_TRUE(car().win);
    EXPECT_TRUE(chase().end);
    EXPECT_TRUE(car().expl->isPlaying());
    EXPECT_FALSE(car().rw->activeSelf());
    EXPECT_FALSE(car().lw->activeSelf());
    EXPECT_TRUE(decided());
  }

  RecordingHaptics haptics;
};

TEST_F(EndBonusRulesTest, ABoblockTriggerOnTheBareCarWinsAndOpensTheChest) {
  load();
  car().speed = 28;
  trigger("boblock", 1);
  expectChestWin();
  // Winning on a boblock leaves the speed alone, unlike the chest and the chest ramp, which set it
  // to 0.
  EXPECT_FLOAT_EQ(car().speed, 28);
  EXPECT_FALSE(colliderOn("boblock"));
  EXPECT_TRUE(car().rwp->isPlaying());
  EXPECT_TRUE(car().lwp->isPlaying());
}

// Needs the segment drop of the car's body segments.
TEST_F(EndBonusRulesTest, ABoblockTriggerWithASpareSegmentCostsTheSegmentAndKeepsTheSpeed) {
  load();
  for (int k = 0; k < 2; ++k) car().carbody.push_back(&at("MainCar").addChild("segment" + std::to_string(k)));
  // Set to match the two segments just added; the hit takes it from 2 to 1, and a count above zero
  // is what prevents the win here.
  car().i = 2;
  car().speed = 28;
  trigger("boblock", 1);
  EXPECT_EQ(car().i, 1);
  EXPECT_FLOAT_EQ(car().speed, 28);
  EXPECT_FALSE(car().win);
  EXPECT_FALSE(chase().end);
  EXPECT_FALSE(colliderOn("boblock"));
  EXPECT_TRUE(car().rw->activeSelf());
  EXPECT_FALSE(decided());
}

TEST_F(EndBonusRulesTest, ASolidBoblockAlwaysWinsWhateverTheSegments) {
  load();
  // No segments are added to go with the count: the solid rule must win without spending one, so i
  // is still 3 afterwards.
  car().i = 3;
  collide("wall", 1);
  expectChestWin();
  EXPECT_EQ(car().i, 3);
  EXPECT_FALSE(colliderOn("wall"));
}

TEST_F(EndBonusRulesTest, TheWheelEffectsStartOnlyWhenTheRightOneIsNotPlaying) {
  load();
  // The right effect alone decides for both: with it already playing, the left one stays silent
  // although it was idle.
  car().rwp->play();
  trigger("boblock", 1);
  EXPECT_FALSE(car().lwp->isPlaying());
}

TEST_F(EndBonusRulesTest, AGateEnteredByBothWheelsAddsTwoAndAGemOne) {
  load();
  chest().gem = 1;
  trigger("coinpass", 1, 0);
  // Same gate id, second wheel: the chest goes from 1 to 3, not to 5, because the gate pays its
  // two only once.
  trigger("coinpass", 1, 1);
  EXPECT_EQ(chest().gem, 3);
  EXPECT_TRUE(car().coinp->isPlaying());
  EXPECT_TRUE(car().coinp1->isPlaying());
  trigger("gempass", 2, 0);
  trigger("gempass", 2, 1);
  // One gem touched by two wheels takes the count from 3 to 4.
  EXPECT_EQ(chest().gem, 4);
  EXPECT_FALSE(get<MeshRenderer>("gempass").enabled());
}

TEST_F(EndBonusRulesTest, TheChestStopsTheCarOnEveryContact) {
  load();
  car().speed = 28;
  collide("chestepic", 1);
  EXPECT_FLOAT_EQ(car().speed, 0);
  EXPECT_TRUE(chase().end);
  // The animator changes state when a frame runs, not inside the contact call.
  engine.runFrame();
  EXPECT_EQ(get<Animator>("chestepic").currentState(), "opening");
  EXPECT_FALSE(car().win);  // the chest's own touch handler sets it

  engine.runFor(1.0f);
  ASSERT_EQ(get<Animator>("chestepic").currentState(), "open");
  // Ends the first touch, so the next collide with the same id is a new contact and not one still
  // going on.
  leaveSolid("chestepic", 1);
  // A nonzero speed makes the second stop visible, since the first contact already left it at 0.
  car().speed = 5;
  collide("chestepic", 1);
  EXPECT_FLOAT_EQ(car().speed, 0);
  engine.runFrame();
  EXPECT_EQ(get<Animator>("chestepic").currentState(), "opening");
}

TEST_F(EndBonusRulesTest, TheChestRampStopsTheCarAndOpensTheChestOnceWithoutAWin) {
  load();
  car().speed = 28;
  collide("chestramp", 1);
  EXPECT_FLOAT_EQ(car().speed, 0);
  EXPECT_TRUE(chase().end);
  EXPECT_TRUE(decided());
  EXPECT_TRUE(car().onechestramp);
  EXPECT_FALSE(car().win);

  // Cleared by hand so that a second showing would be noticed; onechestramp is already set, so the
  // next contact must change neither this nor the speed.
  at("levelcanvas/levelcomp").child(0)->setActive(false);
  leaveSolid("chestramp", 1);
  car().speed = 5;
  collide("chestramp", 1);
  EXPECT_FLOAT_EQ(car().speed, 5);
  EXPECT_FALSE(decided());
}

// The finish line has the car look the chest up; a car that missed it looks now.
TEST_F(EndBonusRulesTest, ACarThatHasNotFoundTheChestYetLooksItUpAtTheFirstGate) {
  load();
  car().chestepic = nullptr;
  trigger("coinpass", 1);
  EXPECT_EQ(car().chestepic, &at("chestepic"));
  // The gate that prompts the lookup is counted too: 0 plus 2.
  EXPECT_EQ(chest().gem, 2);
}

TEST_F(EndBonusRulesTest, AnInactiveChestCountsNothingButTheRestOfTheRulesStillAct) {
  load();
  // The car still holds its pointer to the chest, so this covers a chest that is found but
  // inactive, as opposed to a null one.
  at("chestepic").setActive(false);
  trigger("coinpass", 1);
  trigger("gempass", 2);
  EXPECT_EQ(chest().gem, 0);
  EXPECT_TRUE(car().coinp->isPlaying());
  EXPECT_FALSE(get<MeshRenderer>("gempass").enabled());
}

TEST_F(EndBonusRulesTest, WithoutAChestEveryRuleStillActsOnTheCar) {
  load(false);
  trigger("coinpass", 1);
  trigger("gempass", 2);
  EXPECT_TRUE(car().coinp->isPlaying());
  collide("chestramp", 3);
  EXPECT_FLOAT_EQ(car().speed, 0);
  EXPECT_TRUE(car().onechestramp);
  trigger("boblock", 4);
  EXPECT_TRUE(car().win);
  EXPECT_TRUE(chase().end);
  EXPECT_TRUE(car().expl->isPlaying());
  EXPECT_FALSE(car().rw->activeSelf());
}

// Needs the car's haptic gate.
TEST_F(EndBonusRulesTest, EachRulePlaysItsHapticUnlessVibrationIsOff) {
  struct Case {
    const char* path;
    bool solid;
    std::vector<HapticKind> kinds;
  };
  const Case cases[] = {
      {"boblock", false, {HapticKind::RigidImpact}},
      {"wall", true, {HapticKind::RigidImpact}},
      {"coinpass", false, {HapticKind::SoftImpact}},
      {"gempass", false, {}},
      {"chestepic", true, {}},
      {"chestramp", true, {HapticKind::RigidImpact}},
  };
  for (const Case& c : cases) {
    for (int vibrate : {0, 1}) {
      SCOPED_TRACE(std::string(c.path) + (vibrate ? " off" : " on"));
      // The setting is inverted: 0 lets haptics play and 1 turns them off.
      store.writeInt("vibrate", vibrate);
      load();
      // Drops whatever was recorded up to here, including by the previous case, so that only this
      // contact's haptics are compared.
      haptics.kinds.clear();
      c.solid ? collide(c.path, 1) : trigger(c.path, 1);
      EXPECT_EQ(haptics.kinds, vibrate ? std::vector<HapticKind>{} : c.kinds);
    }
  }
}

// A two-wheel car driven through the stretch by physics: every gate and gem is touched by both
// wheels, yet each counts once.
class EndBonusRunTest : public PhysicsTest {};

TEST_F(EndBonusRunTest, ThreeCoinGatesAndTwoGemsAddEightOnATwoWheelCar) {
  load([](World& w) {
    buildCamera(w);
    buildChestScene(w);
    slide& s = buildBonusCar(w);
    makePushedCar(s);
    // Set by hand, as load() does, since this stretch has no finish line to trigger the lookup.
    s.chestepic = w.find("chestepic");
    int k = 0;
    for (float z : {4.f, 8.f, 12.f})
      box(w, "coinpass" + std::to_string(k++), {0, 1, z}, {10, 3, 1}, true).setTag("coinpass");
    for (float z : {6.f, 10.f}) {
      SceneObject& g = box(w, "gempass" + std::to_string(k++), {0, 1, z}, {10, 3, 1}, true);
      g.setTag("gempass");
      g.addComponent<MeshRenderer>();
    }
  });
  simulate(1.5f);  // 75 steps of 0.25 m: past the last gate
  EXPECT_GT(engine.world().find("MainCar")->transform().position().z, 14.0f);
  // Three gates at 2 and two gems at 1 make 8; counting each wheel separately would give 16.
  EXPECT_EQ(engine.world().find("chestepic")->getComponent<openchestcoin>()->gem, 8);
}

}  // namespace
}  // namespace axle::test
