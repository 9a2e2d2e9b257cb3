// The mouse as the finger: edges per frame, canvas positions, taps shorter than a frame.
#include "render/mouse_pointer.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

class MousePointerTest : public ::testing::Test {
 protected:
  void SetUp() override { mouse.setLayout(CanvasLayout::fit(540, 960)); }  // half scale
  // One frame: the pointer the game samples.
  Pointer frame() {
    mouse.advance();
    return mouse.sample();
  }
  static std::string edges(const Pointer& p) {
    return std::string(p.pressed ? "P" : "-") + (p.held ? "H" : "-") + (p.released ? "R" : "-");
  }
  MousePointer mouse;
};

TEST_F(MousePointerTest, HoldAcrossFramesGivesPressedHeldReleasedOnce) {
  mouse.buttonChanged(true, {100, 200});
  EXPECT_EQ(edges(frame()), "PH-");
  EXPECT_EQ(edges(frame()), "-H-");
  mouse.cursorMoved({150, 200});
  const Pointer moved = frame();
  EXPECT_EQ(edges(moved), "-H-");
  EXPECT_FLOAT_EQ(moved.position.x, 300);  // window 150 at half scale
  mouse.buttonChanged(false, {150, 200});
  EXPECT_EQ(edges(frame()), "--R");
  EXPECT_EQ(edges(frame()), "---");
}

TEST_F(MousePointerTest, PositionsAreOnTheReferenceCanvasAtTheEventsPlace) {
  mouse.setLayout(CanvasLayout::fit(1280, 720));  // canvas 405 wide, starting at x 437.5
  mouse.buttonChanged(true, {437.5f + 202.5f, 360});
  mouse.cursorMoved({1000, 700});  // moved on before the frame: the press still shows where it was
  const Pointer down = frame();
  EXPECT_FLOAT_EQ(down.position.x, 540);
  EXPECT_FLOAT_EQ(down.position.y, 960);
  const Pointer next = frame();
  EXPECT_FLOAT_EQ(next.position.x, (1000 - 437.5f) / 0.375f);
}

TEST_F(MousePointerTest, ClickBetweenTwoFramesIsSeenDownThenUp) {
  mouse.buttonChanged(true, {10, 10});
  mouse.buttonChanged(false, {10, 10});
  EXPECT_EQ(edges(frame()), "PH-");
  EXPECT_EQ(edges(frame()), "--R");
  EXPECT_EQ(edges(frame()), "---");
}

TEST_F(MousePointerTest, RepeatedOrUnmatchedChangesAreIgnored) {
  mouse.buttonChanged(false, {10, 10});  // a release of a button never pressed
  EXPECT_EQ(edges(frame()), "---");
  mouse.buttonChanged(true, {10, 10});
  mouse.buttonChanged(true, {10, 10});
  EXPECT_EQ(edges(frame()), "PH-");
  EXPECT_EQ(edges(frame()), "-H-");
}

TEST_F(MousePointerTest, OverflowingQueueKeepsTheFinalStateRight) {
  for (int i = 0; i < 41; ++i) mouse.buttonChanged(i % 2 == 0, {1, 1});  // ends down
  Pointer p;
  for (int i = 0; i < 40; ++i) p = frame();
  EXPECT_TRUE(p.held);
  mouse.buttonChanged(false, {1, 1});
  for (int i = 0; i < 40; ++i) p = frame();
  EXPECT_FALSE(p.held);
}

TEST_F(MousePointerTest, LostFocusReleasesAHeldButton) {
  mouse.buttonChanged(true, {10, 10});
  frame();
  mouse.focusLost();
  EXPECT_EQ(edges(frame()), "--R");
}

}  // namespace
}  // namespace axle
