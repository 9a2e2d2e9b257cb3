// The finish line: the first car in decides, the second changes nothing; the player car found
// up the collider's parent chain; the lose screen; replay and nextlevel that neither count nor
// report; the tutorial hint gone at the first press.
#include "flow/win.h"

#include <gtest/gtest.h>

#include "car/slide.h"
#include "engine/pointer_source.h"
#include "flow/level_scene.h"
#include "flow/next.h"
#include "flow/tutoff.h"

namespace axle::test {
namespace {

constexpr float kPlayerSpeed = 21.0f;

// The finish line, the end-bonus marker, a player car whose "Player" collider sits two levels
// below its `slide` (the car's body holds it), a bare "Player" collider at the scene root and an
// opponent collider.
void buildFinish(World& w) {
  SceneObject& finish = w.createObject("finish");
  auto& line = finish.addComponent<win>();
  line.win1 = &finish.addChild("confetti").addComponent<ParticleEffect>();
  SceneObject& bonus = w.createObject("endbonus");
  bonus.addChild("bonus").setActive(false);
  SceneObject& car = w.createObject("racer");
  car.addComponent<slide>().speed = kPlayerSpeed;
  car.addChild("body").addChild("collider").setTag("Player");
  car.addChild("wheel").setTag("Player");
  w.createObject("stray").setTag("Player");
  w.createObject("opponent").setTag("enemy");
  w.createObject("cone").setTag("tire");
  w.createObject("tutorial").addComponent<tutoff>();
}

class FinishTest : public LevelTest {
 protected:
  void SetUp() override {
    addLevels(2, buildFinish);
    open();
  }
  win& line() { return get<win>("finish"); }
  slide& car() { return get<slide>("racer"); }
  ParticleEffect& effect() { return get<ParticleEffect>("finish/confetti"); }
  void arrive(std::string_view path) {
    SceneObject& o = at(path);
    Contact c;
    c.otherObject = &o;
    c.otherTag = o.tag();
    line().triggerEnter(c);
  }
  bool loseShown() {
    SceneObject& lose = at("HUD/lose");
    return lose.getComponent<UiImage>()->enabled() && lose.child(0)->activeSelf() &&
           lose.child(1)->activeSelf() && lose.getComponent<UiButton>()->enabled();
  }
  bool loseHidden() {
    SceneObject& lose = at("HUD/lose");
    return !lose.getComponent<UiImage>()->enabled() && !lose.child(0)->activeSelf() &&
           !lose.child(1)->activeSelf() && !lose.getComponent<UiButton>()->enabled();
  }
  bool bonusShown() { return at("endbonus/bonus").activeSelf(); }
};

TEST_F(FinishTest, PlayerFirstWinsAndTheOpponentArrivingLaterChangesNothing) {
  ui().lose->setEnabled(false);
  at("HUD/lose").getComponent<UiImage>()->setEnabled(false);
  arrive("racer/body/collider");
  EXPECT_TRUE(line().wino1);
  EXPECT_TRUE(line().one);
  EXPECT_TRUE(chase().enemyend);
  EXPECT_TRUE(bonusShown());
  EXPECT_EQ(car().speed, 28.0f);
  EXPECT_TRUE(car().nosus);

  arrive("opponent");
  EXPECT_FALSE(line().lose1);
  EXPECT_FALSE(chase().lost);
  EXPECT_TRUE(loseHidden());
}

TEST_F(FinishTest, OpponentFirstLosesAndThePlayerKeepsItsSpeedAndBounces) {
  ui().lose->setEnabled(false);
  at("HUD/lose").getComponent<UiImage>()->setEnabled(false);
  arrive("opponent");
  EXPECT_TRUE(line().lose1);
  EXPECT_TRUE(line().one);
  EXPECT_TRUE(chase().lost);
  EXPECT_TRUE(loseShown());

  arrive("racer/body/collider");
  EXPECT_FALSE(line().wino1);
  EXPECT_FALSE(chase().enemyend);
  EXPECT_FALSE(bonusShown());
  EXPECT_EQ(car().speed, kPlayerSpeed);
  EXPECT_FALSE(car().nosus);
}

// Whatever arrives second, the first result stands and the effect is not started again.
TEST_F(FinishTest, OnlyTheFirstArrivalCountsAndTheEffectPlaysOnce) {
  struct Case {
    const char* first;
    const char* second;
    bool won;
  };
  const Case cases[] = {
      {"racer/body/collider", "racer/wheel", true},  // a second collider of the same car
      {"racer/body/collider", "opponent", true},
      {"opponent", "racer/body/collider", false},
      {"opponent", "opponent", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    engine.start(0);
    engine.runFrame();
    arrive(c.first);
    ASSERT_TRUE(effect().isPlaying());
    const float startedAt = effect().startedAt();
    car().speed = 5.0f;  // a later speed change of the car's own
    engine.runFrames(10);
    arrive(c.second);
    EXPECT_EQ(effect().startedAt(), startedAt);
    EXPECT_EQ(car().speed, 5.0f);
    EXPECT_EQ(line().wino1, c.won);
    EXPECT_EQ(line().lose1, !c.won);
    EXPECT_EQ(chase().enemyend, c.won);
    EXPECT_EQ(chase().lost, !c.won);
  }
}

TEST_F(FinishTest, APlayerColliderWithNoCarAboveStillDecidesTheRace) {
  arrive("stray");
  EXPECT_TRUE(line().wino1);
  EXPECT_TRUE(chase().enemyend);
  EXPECT_TRUE(bonusShown());
  EXPECT_EQ(car().speed, kPlayerSpeed);  // no car of its own: only the car step is skipped
  arrive("opponent");
  EXPECT_FALSE(chase().lost);
}

TEST_F(FinishTest, OtherTagsAreIgnored) {
  arrive("cone");
  EXPECT_FALSE(line().one);
  EXPECT_FALSE(effect().isPlaying());
  arrive("opponent");
  EXPECT_TRUE(chase().lost);
}

TEST_F(FinishTest, CarOfColliderSearchesUpTheParentChain) {
  EXPECT_EQ(carOfCollider(&at("racer/body/collider")), &car());
  EXPECT_EQ(carOfCollider(&at("racer")), &car());
  EXPECT_EQ(carOfCollider(&at("stray")), nullptr);
  EXPECT_EQ(carOfCollider(nullptr), nullptr);
}

// Both buttons reload the stored level; neither counts the attempt nor reports anything.
TEST_F(FinishTest, ReplayAndNextlevelReloadTheStoredLevelWithoutCountingOrReporting) {
  const std::pair<const char*, std::function<void()>> buttons[] = {
      {"replay", [this] { line().replay(); }},
      {"nextlevel", [this] { at("finish").addComponent<next>().nextlevel(); }},
  };
  for (const auto& [name, press] : buttons) {
    SCOPED_TRACE(name);
    store.writeInt("currentlevel", 0);
    engine.start(0);
    engine.runFrame();
    store.writeInt("currentlevel", 1);
    store.writeInt("levelcount", 4);
    analytics.clear();
    press();
    engine.runFrame();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(store.readInt("levelcount"), 4);
    EXPECT_TRUE(analytics.events().empty());
  }
}

TEST_F(FinishTest, TheTutorialHintGoesAtTheFirstPress) {
  ScriptedPointer finger;
  engine.setPointerSource(&finger);
  SceneObject& hint = at("tutorial");
  engine.runFrames(3);
  EXPECT_TRUE(hint.activeSelf());
  finger.move({540, 900});  // moving without a press does nothing
  engine.runFrame();
  EXPECT_TRUE(hint.activeSelf());
  finger.down({540, 900});
  engine.runFrame();
  EXPECT_FALSE(hint.activeSelf());
  engine.setPointerSource(nullptr);
}

}  // namespace
}  // namespace axle::test
