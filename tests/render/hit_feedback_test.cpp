// The short answers to a hit, a crash and a pickup: when they show, how long, and where.
#include "render/hit_feedback.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "platform/animator.h"
#include "platform/particle_effect.h"
#include "platform/ui_text.h"
#include "render/scene_batches.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

// Checks what HitFeedback makes of a hit, a crash and a pickup in a small scene built in code. A
// test starts an Animator or a ParticleEffect, lets after() run the engine and then update the
// feedback from the world, and reads flash(), shake() and the pops. The fixture's raw pointers are
// filled in by the scene builder during SetUp and belong to the engine's world. The last tests
// skip the scene and check the time curves directly.
Animator& popup(World& w, const char* name, Color color) {
  auto& o = w.createObject(name);
  o.addComponent<UiText>().color = color;
  auto& a = o.addComponent<Animator>();
  AnimState pulse;
  pulse.name = "scale";
  pulse.length = 0.8f;
  a.states.push_back(pulse);
  a.setEnabled(false);  // as the car leaves it until a pickup or a loss plays it
  return a;
}

ParticleEffect& effect(SceneObject& parent, const char* name, Vec3 at, Color color) {
  auto& o = parent.addChild(name);
  o.transform().setLocalPosition(at);
  auto& e = o.addComponent<ParticleEffect>();
  e.duration = 1.0f;
  e.color = color;
  return e;
}

// popup() leaves the animator disabled, so it is enabled before its state is played.
void pulse(Animator* a) {
  a->setEnabled(true);
  a->play("scale", 0);
}

class HitFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.add([this](World& w) {
      auto& car = w.createObject("MainCar").addChild("car0");
      // The pickup test expects its pop at this x and z.
      car.transform().setLocalPosition({1, 0, 40});
      car.addChild("collider").setTag("Player");
      expl = &effect(car, "expl", {0, 0.8f, 0}, {1, 0.35f, 0.05f, 1});
      coinp = &effect(car, "coinp", {0, 1.4f, 0}, {1, 0.85f, 0.1f, 1});
      wind = &effect(car, "wind", {0, 1.2f, 1.5f}, {1, 1, 1, 0.5f});
      // Same name, offset and colour as the car's own explosion: only the object it hangs under
      // tells the two apart.
      rivalExpl = &effect(w.createObject("slide1"), "expl", {0, 0.8f, 0}, {1, 0.35f, 0.05f, 1});
      loss = &popup(w, "poploss", {1, 0.3f, 0.25f, 1});
      gain = &popup(w, "popreward", {1, 0.85f, 0.2f, 1});
    });
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
  }
  // The engine runs first, so the feedback sees the world and the time as they are at the end of
  // the span. It is updated once per call, however long the span.
  void after(float seconds) {
    engine.runFor(seconds);
    feedback.update(engine.world(), engine.time());
  }
  int pops() const {
    int n = 0;
    feedback.forEachPop([&](const glm::vec3&, Color, float) { ++n; });
    return n;
  }

  test::CodeScenes scenes;
  Engine engine;
  HitFeedback feedback;
  ParticleEffect *expl = nullptr, *coinp = nullptr, *wind = nullptr, *rivalExpl = nullptr;
  Animator *loss = nullptr, *gain = nullptr;
};

TEST_F(HitFeedbackTest, NothingShowsWithoutAHitOrAPickup) {
  wind->play();  // an effect that is no pickup
  after(0.1f);
  EXPECT_EQ(feedback.flash().alpha, 0);
  EXPECT_EQ(feedback.shake(), glm::vec3(0));
  EXPECT_EQ(pops(), 0);
}

TEST_F(HitFeedbackTest, ABlockHitFlashesTheEdgesRedAndShakesUntilItsTimeIsUp) {
  pulse(loss);
  after(0.05f);
  EXPECT_GT(feedback.flash().alpha, 0);
  EXPECT_TRUE(feedback.flash().edges);
  EXPECT_GT(feedback.flash().color.r, 0.9f);
  EXPECT_LT(feedback.flash().color.g, 0.3f);
  EXPECT_GT(glm::length(feedback.shake()), 0);
  const float early = feedback.flash().alpha;
  after(0.1f);
  EXPECT_LT(feedback.flash().alpha, early);  // a burst that fades, not a loop
  // Comes on top of the 0.15 s already run, so the flash's whole time has passed.
  after(kHitFlashTime);
  EXPECT_EQ(feedback.flash().alpha, 0);
  EXPECT_EQ(feedback.shake(), glm::vec3(0));
  // The "-1" is still pulsing, but the flash is long gone.
  EXPECT_TRUE(loss->enabled());
}

TEST_F(HitFeedbackTest, TheCarsExplosionFlashesTheWholeCanvasAndOutshinesAHit) {
  pulse(loss);
  // Both start before the same update. A hit alone gives an edge flash, so a flash without edges
  // shows that the crash won.
  expl->play();
  after(0.05f);
  EXPECT_GT(feedback.flash().alpha, 0);
  EXPECT_FALSE(feedback.flash().edges);
  EXPECT_GT(glm::length(feedback.shake()), 0);
  after(kCrashFlashTime);
  EXPECT_EQ(feedback.flash().alpha, 0);
  EXPECT_EQ(feedback.shake(), glm::vec3(0));
}

TEST_F(HitFeedbackTest, TheRivalsExplosionDoesNotShakeThePlayersView) {
  rivalExpl->play();
  after(0.05f);
  EXPECT_EQ(feedback.flash().alpha, 0);
  EXPECT_EQ(feedback.shake(), glm::vec3(0));
}

TEST_F(HitFeedbackTest, APickupPopsAtTheCarInThePopupsColourAndIsGoneAfterItsTime) {
  pulse(gain);
  after(0.05f);
  // Must stop here on a wrong count: with no pop the callback below would never run and its checks
  // would pass unseen.
  ASSERT_EQ(pops(), 1);
  feedback.forEachPop([](const glm::vec3& at, Color c, float age) {
    EXPECT_NEAR(at.x, 1, 1e-4f);
    EXPECT_NEAR(at.z, 40, 1e-4f);
    EXPECT_FLOAT_EQ(c.g, 0.85f);
    EXPECT_GT(age, 0);
  });
  EXPECT_EQ(feedback.flash().alpha, 0);  // a gain does not flash
  after(kPopTime);
  EXPECT_EQ(pops(), 0);
}

TEST_F(HitFeedbackTest, AGemBurstPopsWhereItPlays) {
  coinp->play();
  after(0.05f);
  ASSERT_EQ(pops(), 1);
  // The car stands at y 0 and the effect hangs 1.4 above it.
  feedback.forEachPop([](const glm::vec3& at, Color, float) { EXPECT_NEAR(at.y, 1.4f, 1e-4f); });
  after(kPopTime);
  EXPECT_EQ(pops(), 0);
}

// Calls the engine directly instead of after(): gather() alone has to turn the pickup into sparks,
// without the fixture's feedback being updated. No effect plays here, so the pop's sparks are the
// only ones counted.
TEST_F(HitFeedbackTest, APopIsDrawnAsSparksAmongTheScenesOwn) {
  SceneBatches batches;
  pulse(gain);
  engine.runFor(0.05f);
  batches.gather(engine.world(), engine.time());
  EXPECT_EQ(batches.sparks().size(), static_cast<std::size_t>(kPopSparks + 1));
  engine.runFor(kPopTime);
  batches.gather(engine.world(), engine.time());
  EXPECT_TRUE(batches.sparks().empty());
}

// The end is exclusive: at an age equal to the duration, or below zero, nothing is left. The
// shake's length may exceed its amplitude, here up to 0.2 * 1.5 = 0.3.
TEST(HitFeedbackCurves, FlashAndShakeStartFullAndEndAtNothing) {
  EXPECT_FLOAT_EQ(flashStrength(0, 0.3f), 1);
  EXPECT_GT(flashStrength(0.1f, 0.3f), flashStrength(0.2f, 0.3f));
  EXPECT_EQ(flashStrength(0.3f, 0.3f), 0);
  EXPECT_EQ(flashStrength(-0.01f, 0.3f), 0);
  EXPECT_EQ(shakeOffset(0.5f, 1, 0.5f), glm::vec3(0));
  EXPECT_LE(glm::length(shakeOffset(0.05f, 0.2f, 0.5f)), 0.2f * 1.5f);
}

TEST(HitFeedbackCurves, APopsRingGrowsAndFades) {
  float firstRadius = -1, lastRadius = -1, firstAlpha = 0, lastAlpha = 0;
  // One age just after the start and one just before the end. The 0.1 s split below sorts them
  // into first and last, which needs kPopTime to be at least 0.12.
  for (float age : {0.02f, kPopTime - 0.02f}) {
    int n = 0;
    forEachPopSpark(age, [&](const PopSpark& s) {
      // Counts every spark, also those it skips, so that n can be checked against the total. Spark
      // 0 is not part of the ring, hence the + 1 there.
      if (n++ != 1) return;  // the first ring spark
      (age < 0.1f ? firstRadius : lastRadius) = glm::length(s.offset - glm::vec3(0, 0.4f, 0));
      (age < 0.1f ? firstAlpha : lastAlpha) = s.alpha;
    });
    EXPECT_EQ(n, kPopSparks + 1);
  }
  EXPECT_GT(lastRadius, firstRadius);
  EXPECT_LT(lastAlpha, firstAlpha);
  int after = 0;
  forEachPopSpark(kPopTime, [&](const PopSpark&) { ++after; });
  EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace axle
