// Gaining and dropping extra body segments, the walk that hides the segments out of use, and the
// rear part moving with the last segment.
#include <gtest/gtest.h>

#include "car/segment_car.h"

namespace axle::test {
namespace {

using Drop = BodySegments::Drop;

// The local scale a popped body must end on. The tests compare it with ==, so the pop has to land
// on these numbers exactly and not just come close.
constexpr Vec3 kSettled{68, 72, 90};

// The checks read the car through SegmentCarTest's accessors. Most tests look twice: right after
// the call, for what gain or drop does at once, and again after some run time, for what the
// glides, pops and walks leave behind.
class BodySegmentsTest : public SegmentCarTest {
 protected:
  // The rear parts ride segment 0: the tail under it, the piece on its shell (gliding in), the
  // tail's followers on its anchors 4 and 3.
  void expectRearOnFirstSegment() {
    // These are pointer comparisons, so a part merely standing in the right place under another
    // parent fails.
    EXPECT_EQ(tail().parent(), &segment(0));
    EXPECT_EQ(piece().object().parent(), segment(0).child(0));
    EXPECT_TRUE(piece().checky);
    // The pairing is crossed: follower 0 takes child 4 and follower 1 takes child 3. Swapping them
    // would send each follower to the other's anchor.
    EXPECT_EQ(tailFollows(0), segment(0).child(4));
    EXPECT_EQ(tailFollows(1), segment(0).child(3));
  }
};

// No frame runs between the gain and the first four checks, so the jump to 10, the scale flag, the
// count and the speed must all be set inside gain itself. The second of run time then lets the pop
// finish.
TEST_F(BodySegmentsTest, WithoutARearPartAGainedBodyJumpsToScaleTenAndPops) {
  open({});
  BodySegments::gain(car());
  EXPECT_EQ(segment(0).child(0)->transform().localScale(), (Vec3{10, 10, 10}));
  EXPECT_TRUE(popper(0).scale);
  EXPECT_EQ(car().i, 1);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 0.75f);
  runFor(1);
  EXPECT_EQ(segment(0).child(0)->transform().localScale(), kSettled);
  EXPECT_EQ(drawnIn(0), 5) << "body, its two trims and both wheels; the pop pieces are off again";
  EXPECT_EQ(drawnIn(1), 0);
}

TEST_F(BodySegmentsTest, TheSecondBodyFollowerPopsWhenThereIsNoFirst) {
  open({.follow2Bodies = true});
  BodySegments::gain(car());
  EXPECT_TRUE(popper(0).scale);
  // The scale flag alone would not tell which kind of follower pops, so the dynamic type is
  // checked too.
  EXPECT_NE(dynamic_cast<follow2*>(&popper(0)), nullptr);
}

TEST_F(BodySegmentsTest, ThePopupPlaysOnTheSecondAnimatorOnlyWhileTheFirstPopupShows) {
  for (bool firstShown : {true, false}) {
    SCOPED_TRACE(firstShown ? "popreward shown" : "popreward hidden");
    // A fresh set of scenes lets the second pass build its own car and popups, so no animator
    // state carries over from the first.
    scenes = CodeScenes();
    open({});
    // Set after the scene is open and before the gain, because gain chooses the animator by
    // whether this popup shows at that moment.
    at("popreward").setActive(firstShown);
    BodySegments::gain(car());
    Animator& first = *at("popreward").getComponent<Animator>();
    Animator& second = *at("popreward1").getComponent<Animator>();
    EXPECT_TRUE(second.enabled()) << "the second popup's animator is switched on either way";
    // Exactly one of the two animators plays in each pass: the second while popreward shows, the
    // first while it is hidden. The pair of checks also fails if both play or neither does.
    EXPECT_EQ(second.currentState() == "scale", firstShown);
    EXPECT_EQ(first.currentState() == "scale", !firstShown);
  }
}

TEST_F(BodySegmentsTest, AGainWithEverySegmentInUseKeepsThePopupAndChangesNothingElse) {
  open({.segments = 2});
  // Three gains on two segments: the third finds none left, so the count stops at 2 and the speed
  // has risen by 2 x 0.75 = 1.5, not by 2.25.
  for (int tire = 0; tire < 3; ++tire) BodySegments::gain(car());
  EXPECT_EQ(car().i, 2);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 1.5f);
  runFor(1);
  // Hiding the popup and putting its animator on idle clears what the earlier gains left, so a
  // "scale" state below can only come from the gain that follows.
  at("popreward").setActive(false);
  at("popreward").getComponent<Animator>()->play("idle");
  BodySegments::gain(car());
  EXPECT_EQ(at("popreward").getComponent<Animator>()->currentState(), "scale") << "the pickup still shows";
  EXPECT_EQ(car().i, 2);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 1.5f);
  // The earlier pops ended during the second of run time, so a set flag here would mean the
  // refused gain had started a pop on a segment already in use.
  EXPECT_FALSE(popper(0).scale);
  EXPECT_FALSE(popper(1).scale);
}

TEST_F(BodySegmentsTest, ACarWithoutSegmentsOnlyShowsThePopupAndABareCarDropsNothing) {
  open({.segments = 0});
  BodySegments::gain(car());
  EXPECT_EQ(car().i, 0);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed);
  // It is the second popup that plays, because the first is still showing in a newly opened scene.
  EXPECT_EQ(at("popreward1").getComponent<Animator>()->currentState(), "scale");
  // With the count already 0 a drop must leave it there. A count of -1 would put later segment
  // indices out of range.
  BodySegments::drop(car(), Drop::SolidBlock);
  EXPECT_EQ(car().i, 0);
}

TEST_F(BodySegmentsTest, AGainMovesTheRearPartsOntoTheNewLastSegmentAndLeavesItsScale) {
  open({.withRear = true});
  // Read before the gain, since with a rear part the body must keep this scale and not make the
  // jump to 10 that a car without one shows.
  const Vec3 scale = segment(0).child(0)->transform().localScale();
  BodySegments::gain(car());
  EXPECT_EQ(segment(0).child(0)->transform().localScale(), scale);
  expectRearOnFirstSegment();
  EXPECT_TRUE(tailGlide().getback);
  // The new parent is set at once but the parts glide to their places, so positions are only
  // compared after the glide has had time to end.
  runFor(2);
  // The hammer's place on a segment: 1.15 further forward, in the segment's own frame.
  EXPECT_TRUE(approxEqual(tail().transform().localPosition(), kTailStart + Vec3{0, 0, 1.15f}));
  EXPECT_TRUE(approxEqual(piece().transform().localPosition(), {0, 0.85f, -1.2f}));
  // Compares world x, because the tail's child and the segment's anchor have different parents.
  // Child 1 belongs on anchor 3 and child 0 on anchor 4, the same crossing as in the follow
  // targets.
  EXPECT_NEAR(tail().child(1)->transform().position().x, segment(0).child(3)->transform().position().x,
              1e-5f);
  EXPECT_NEAR(tail().child(0)->transform().position().x, segment(0).child(4)->transform().position().x,
              1e-5f);
}

TEST_F(BodySegmentsTest, WithOneSegmentABlockSendsTheRearPartBackToTheBareCar) {
  open({.withRear = true});
  BodySegments::gain(car());
  // Lets the glide onto the segment end first, so the drop starts from settled parts.
  runFor(2);
  // Saved after the gain, so it includes the 0.75 the tire added. The drop must not take that
  // back.
  const float speed = car().speed;
  BodySegments::drop(car(), Drop::SolidBlock);
  EXPECT_EQ(car().i, 0);
  EXPECT_FLOAT_EQ(car().speed, speed) << "the drop alone keeps the speed";
  EXPECT_EQ(tail().parent(), &at("MainCar/car"));
  // The glide's i is 1 while the tail travels home to the bare car and returns to 0 when it
  // arrives, as the later check shows.
  EXPECT_EQ(tailGlide().i, 1);
  EXPECT_TRUE(tailGlide().getforward);
  EXPECT_EQ(piece().object().parent(), car().body);
  EXPECT_TRUE(piece().unchecky);
  EXPECT_EQ(tailFollows(0), &at("MainCar/car/anchor5"));
  EXPECT_EQ(tailFollows(1), &at("MainCar/car/anchor4"));
  runFor(2);
  EXPECT_TRUE(approxEqual(tail().transform().localPosition(), kTailStart)) << "back at its start";
  EXPECT_EQ(tailGlide().i, 0);
  // The same local numbers as on a segment: the piece keeps one offset, measured from whichever
  // body it hangs on.
  EXPECT_TRUE(approxEqual(piece().transform().localPosition(), {0, 0.85f, -1.2f}));
  EXPECT_EQ(drawnIn(0), 0);
}

TEST_F(BodySegmentsTest, WithTwoSegmentsABlockSendsTheRearPartToTheFirst) {
  open({.withRear = true});
  BodySegments::gain(car());
  BodySegments::gain(car());
  runFor(2);
  BodySegments::drop(car(), Drop::SolidBlock);
  // From 2 to 1: the rear belongs on the segment at count - 1, which is now segment 0.
  EXPECT_EQ(car().i, 1);
  expectRearOnFirstSegment();
  EXPECT_TRUE(tailGlide().getforward);
  // Unlike the trip to the bare car, a move from one segment to another leaves this at 0, and the
  // tail ends 1.15 ahead of its start offset rather than on it.
  EXPECT_EQ(tailGlide().i, 0);
  runFor(2);
  EXPECT_TRUE(approxEqual(tail().transform().localPosition(), kTailStart + Vec3{0, 0, 1.15f}));
  EXPECT_GT(drawnIn(0), 0);
  EXPECT_EQ(drawnIn(1), 0);
}

TEST_F(BodySegmentsTest, TheWalkHidesOneSegmentPerFrameAndKeepsSegmentsGainedMeanwhile) {
  open({.withRear = true});
  // The routine deals with segment 0 as soon as it starts, while the count is still 0. The gains
  // then show that segment again, and the walk does not come back to it.
  car().startRoutine(BodySegments::cubecheck(car()));
  // Two tires before the walk reaches segment 1: it compares with the count of the moment.
  BodySegments::gain(car());
  BodySegments::gain(car());
  runFor(1);
  EXPECT_GT(drawnIn(0), 0);
  EXPECT_GT(drawnIn(1), 0);
  EXPECT_EQ(drawnIn(2), 0);
}

TEST_F(BodySegmentsTest, TheWalkReachesOneSegmentPerFrame) {
  open({.segments = 3});
  for (int k = 0; k < 3; ++k) BodySegments::gain(car());
  runFor(1);
  // The count is set directly instead of through drop, so the walk started below is the only thing
  // that can hide the segments.
  car().i = 0;
  car().startRoutine(BodySegments::cubecheck(car()));
  EXPECT_EQ(drawnIn(0), 0) << "segment 0 at once";
  EXPECT_GT(drawnIn(1), 0);
  engine.runFrame();
  EXPECT_EQ(drawnIn(1), 0);
  EXPECT_GT(drawnIn(2), 0);
  engine.runFrame();
  EXPECT_EQ(drawnIn(2), 0);
}

TEST_F(BodySegmentsTest, HowEachBlockHidesTheDroppedSegment) {
  struct Case {
    Drop how;
    bool hiddenAgainAfterThreeTenths;
  };
  // Only the trigger block starts the walk a second time. The other two hide the segment once and
  // leave later changes alone.
  const Case cases[] = {
      {Drop::TriggerBlock, true},
      {Drop::SolidBlock, false},
      {Drop::EndBonusBlock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    scenes = CodeScenes();
    open({});
    BodySegments::gain(car());
    runFor(1);
    BodySegments::drop(car(), c.how);
    EXPECT_EQ(car().i, 0);
    EXPECT_EQ(drawnIn(0), 0) << "hidden at once";
    // Something shows the segment again before the restart is due.
    engine.runFrames(6);
    segment(0).child(1)->getComponent<MeshRenderer>()->setEnabled(true);
    runFor(0.3f);
    EXPECT_EQ(drawnIn(0) == 0, c.hiddenAgainAfterThreeTenths);
  }
}

// The trigger block's restart of the hiding walk is due exactly 0.3 s after the drop: a segment
// shown again in between stays drawn through the frame before and is hidden on that frame.
TEST_F(BodySegmentsTest, TheTriggerBlocksSecondWalkStartsOnTheFrameThreeTenthsAfterTheDrop) {
  open({});
  BodySegments::gain(car());
  runFor(1);
  BodySegments::drop(car(), Drop::TriggerBlock);
  engine.runFrame();
  MeshRenderer& shell = *segment(0).child(1)->getComponent<MeshRenderer>();
  shell.setEnabled(true);
  engine.runFrames(16);  // 17 frames after the drop: 0.283 s
  EXPECT_TRUE(shell.enabled()) << "the restart is not due yet";
  engine.runFrame();  // 0.3 s
  EXPECT_FALSE(shell.enabled()) << "hidden by the restart on its frame";
}

// The extra wheel from the start screen's ad: one soft-impact haptic and a gain (the level test
// of the popup checks that the chase camera's tire boost is left alone).
TEST_F(BodySegmentsTest, TheExtraWheelIsASoftImpactAndAGainWithoutTheTireBoost) {
  open({});
  BodySegments::extrawheel(car());
  EXPECT_EQ(car().i, 1);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 0.75f);
  EXPECT_EQ(haptics.played(HapticKind::SoftImpact), 1);
  for (HapticKind k : {HapticKind::LightImpact, HapticKind::RigidImpact, HapticKind::Success})
    EXPECT_EQ(haptics.played(k), 0);
}

TEST_F(BodySegmentsTest, ATireThenABlockSoonAfterLeavesNothingDrawnFromTheCountOn) {
  open({.segments = 3});
  BodySegments::gain(car());
  runFor(0.1f);  // the pop from scale 10 is still running
  BodySegments::drop(car(), Drop::TriggerBlock);
  runFor(1);
  // Starts from the count, here 0 after one gain and one drop, so all three segments are checked.
  for (int k = car().i; k < 3; ++k) EXPECT_EQ(drawnIn(k), 0) << "segment " << k;
  EXPECT_FALSE(popper(0).scale);
}

TEST_F(BodySegmentsTest, ExtraWheelGainsARealSegment) {
  open({});
  // The results match a direct BodySegments::gain: one segment, 0.75 more speed, the settled scale
  // and five drawn pieces.
  car().extrawheel();
  EXPECT_EQ(car().i, 1);
  EXPECT_FLOAT_EQ(car().speed, kStartSpeed + 0.75f);
  runFor(1);
  EXPECT_EQ(segment(0).child(0)->transform().localScale(), kSettled);
  EXPECT_EQ(drawnIn(0), 5);
}

}  // namespace
}  // namespace axle::test
