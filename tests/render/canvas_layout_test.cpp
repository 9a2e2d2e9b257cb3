// Fitting the portrait reference canvas into windows of any shape.
#include "render/canvas_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pointer.h"

namespace axle {
namespace {

struct FitCase {
  const char* name;
  float width, height;
  float scale;
  Vec2 origin;
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, ScalesToFitWholeAndCentresWithBars) {
  const FitCase& c = GetParam();
  const CanvasLayout layout = CanvasLayout::fit(c.width, c.height);
  EXPECT_FLOAT_EQ(layout.scale, c.scale);
  EXPECT_FLOAT_EQ(layout.origin.x, c.origin.x);
  EXPECT_FLOAT_EQ(layout.origin.y, c.origin.y);

  // The canvas fills one side exactly and stays inside the window.
  const Rect r = layout.canvasRect();
  EXPECT_GE(r.x, 0);
  EXPECT_GE(r.y, 0);
  EXPECT_LE(r.x + r.width, c.width + 1e-3f);
  EXPECT_LE(r.y + r.height, c.height + 1e-3f);
  EXPECT_TRUE(std::abs(r.width - c.width) < 1e-3f || std::abs(r.height - c.height) < 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasFit,
    ::testing::Values(FitCase{"portrait_default", 540, 960, 0.5f, {0, 0}},
                      FitCase{"reference_size", 1080, 1920, 1.0f, {0, 0}},
                      FitCase{"landscape_bars_left_right", 1280, 720, 0.375f, {437.5f, 0}},
                      FitCase{"tall_bars_top_bottom", 540, 1200, 0.5f, {0, 120}},
                      FitCase{
                          "square", 800, 800, 800.0f / 1920.0f, {(800 - 1080 * 800.0f / 1920.0f) / 2, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CanvasLayout, WindowAndCanvasPositionsMapBackAndForth) {
  const CanvasLayout layout = CanvasLayout::fit(1280, 720);
  // The window's centre is the canvas' centre; the canvas corners land on the bars' edges.
  const Vec2 centre = layout.toCanvas({640, 360});
  EXPECT_FLOAT_EQ(centre.x, kCanvasWidth / 2);
  EXPECT_FLOAT_EQ(centre.y, kCanvasHeight / 2);
  const Vec2 corner = layout.toWindow(Vec2{kCanvasWidth, kCanvasHeight});
  EXPECT_FLOAT_EQ(corner.x, 437.5f + 405);
  EXPECT_FLOAT_EQ(corner.y, 720);
  for (Vec2 p : {Vec2{0, 0}, Vec2{123.5f, 1700}, Vec2{1080, 0}}) {
    const Vec2 back = layout.toCanvas(layout.toWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

TEST(CanvasLayout, MinimisedWindowGivesAUsableLayout) {
  const CanvasLayout layout = CanvasLayout::fit(0, 0);
  EXPECT_GT(layout.scale, 0);  // no division by zero when mapping the pointer
  const Vec2 p = layout.toCanvas({10, 10});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The portrait window on screens of several sizes: shrunk with its shape kept to fit the work
// area less the title bar, never grown, and left alone when the area is unknown.
TEST(WindowFit, ShrinksToTheWorkAreaKeepingItsShape) {
  struct Case {
    int areaWidth, areaHeight;
    WindowSize expected;
  };
  const Case cases[] = {
      {1280, 720, {371, 660}},   // 720 - 60 rows for the title bar: 0.6875 of 960
      {1920, 1080, {540, 960}},  // fits as it is
      {1920, 1200, {540, 960}},  // not grown
      {400, 2000, {400, 711}},   // a narrow area limits the width
      {0, 0, {540, 960}},        // unknown
      {1280, 50, {540, 960}},    // no room at all left after the title bar: unknown too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
    const WindowSize got = fitWindowToArea(540, 960, c.areaWidth, c.areaHeight);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_LE(got.height, std::max(960, c.areaHeight - kTitleBarAllowance));
  }
}

}  // namespace
}  // namespace axle
