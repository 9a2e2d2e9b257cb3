// Animators played by the frame loop: keyframe sampling, loops, triggers and follow-on states;
// and particle bursts that end on their own.
#include "platform/animator.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/particle_effect.h"
#include "support/code_scenes.h"

namespace axle::test {
namespace {

// A lid that opens (rotates 0 -> 90 about X over 1 s) on "open", then hides a flag child.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.add([this](World& w) {
      SceneObject& chest = w.createObject("chest");
      lid = &w.createObject("lid", &chest);
      flag = &w.createObject("flag", &chest);
      animator = &chest.addComponent<Animator>();
      AnimState idle;
      idle.name = "idle";
      idle.length = 0.5f;
      idle.loop = true;
      idle.tracks.push_back({"lid", "position", {{0, {0, 0, 0}}, {0.25f, {0, 1, 0}}, {0.5f, {0, 0, 0}}}});
      idle.transitions.push_back({"open", "opening"});
      AnimState opening;
      opening.name = "opening";
      opening.next = "open";
      opening.tracks.push_back({"lid", "rotation", {{0, {0, 0, 0}}, {1, {90, 0, 0}}}});
      AnimState open;
      open.name = "open";
      open.tracks.push_back({"flag", "active", {{0, {1, 0, 0}}, {0.5f, {0, 0, 0}}}});
      animator->states = {idle, opening, open};
      animator->defaultState = "idle";
    });
    engine.setSceneProvider(&scenes);
    engine.start(0);
  }
  CodeScenes scenes;
  Engine engine;
  Animator* animator = nullptr;
  SceneObject* lid = nullptr;
  SceneObject* flag = nullptr;
};

TEST_F(AnimatorTest, LoopingClipInterpolatesBetweenKeysAndWraps) {
  engine.runFrames(15);  // 0.25 s of clip: the top key
  EXPECT_EQ(animator->currentState(), "idle");
  EXPECT_NEAR(lid->transform().localPosition().y, 1.0f, 1e-4f);
  engine.runFrames(30);  // one whole loop later: wrapped past 0.5 s, at the top again
  EXPECT_NEAR(lid->transform().localPosition().y, 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, TriggerEntersItsStateWhichRunsIntoItsFollowOnState) {
  engine.runFrame();
  animator->setTrigger("open");
  engine.runFrames(30);  // half of the opening clip
  EXPECT_EQ(animator->currentState(), "opening");
  EXPECT_NEAR(lid->transform().localEulerAngles().x, 45.0f, 2.0f);
  engine.runFrames(31);  // the clip ends on its last key and hands over to "open"
  EXPECT_EQ(animator->currentState(), "open");
  EXPECT_NEAR(lid->transform().localEulerAngles().x, 90.0f, 0.1f);
  EXPECT_TRUE(flag->activeSelf());
  engine.runFrames(31);  // stepped track: off from 0.5 s
  EXPECT_FALSE(flag->activeSelf());
}

TEST_F(AnimatorTest, TriggerWaitsForAStateThatTakesItUnlessReset) {
  engine.runFrame();
  animator->play("open");
  animator->setTrigger("open");  // "open" has no transition: the trigger stays set
  engine.runFrames(5);
  EXPECT_EQ(animator->currentState(), "open");
  animator->play("idle");
  engine.runFrame();
  EXPECT_EQ(animator->currentState(), "opening");

  animator->play("open");
  animator->setTrigger("open");
  animator->resetTrigger("open");
  animator->play("idle");
  engine.runFrame();
  EXPECT_EQ(animator->currentState(), "idle");
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPose) {
  engine.runFrames(6);
  const float y = lid->transform().localPosition().y;
  animator->setEnabled(false);
  engine.runFrames(6);
  EXPECT_EQ(lid->transform().localPosition().y, y);
}

TEST_F(AnimatorTest, TrackTargetsFollowTheTreeWhenItChanges) {
  engine.runFrames(3);
  lid->destroy();
  engine.runFrames(3);  // the freed lid is not touched (ASan would say so)
  SceneObject& newLid = engine.world().createObject("lid", &animator->object());
  engine.runFrames(12);  // 0.3 s into the loop: the new lid is animated
  EXPECT_GT(newLid.transform().localPosition().y, 0.5f);
}

TEST(ParticleBurst, PlaysForItsDurationUnlessLooping) {
  CodeScenes scenes;
  ParticleEffect* burst = nullptr;
  ParticleEffect* loop = nullptr;
  scenes.add([&](World& w) {
    burst = &w.createObject("burst").addComponent<ParticleEffect>();
    burst->duration = 0.5f;
    loop = &w.createObject("loop").addComponent<ParticleEffect>();
    loop->looping = true;
    loop->duration = 0.1f;
  });
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrame();
  EXPECT_FALSE(burst->isPlaying());
  burst->play();
  loop->play();
  engine.runFrames(29);
  EXPECT_TRUE(burst->isPlaying());
  engine.runFrames(2);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  loop->stop();
  EXPECT_FALSE(loop->isPlaying());
}

}  // namespace
}  // namespace axle::test
