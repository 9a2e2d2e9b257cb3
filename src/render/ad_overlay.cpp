/*
 * Draws a full-screen ad or a banner over the canvas and decides which taps they take. Each call
 * asks the AdScreen afresh, so the overlay holds no ad state beyond that pointer; without a screen
 * it covers nothing, takes no taps and draws nothing. A full-screen ad goes before the banner both
 * in tapping and in drawing. One time test decides when the countdown ends and whether closing
 * counts as completed, so the text and the outcome agree.
 */
#include "render/ad_overlay.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace axle {

namespace {

bool watched(const AdView& ad, float now) { return now - ad.shownAt >= ad.length; }

ImVec2 corner(const CanvasLayout& layout, float x, float y) {
  const Vec2 p = layout.toWindow(Vec2{x, y});
  return {p.x, p.y};
}

void box(ImDrawList& list, const CanvasLayout& layout, const Rect& r, ImU32 color) {
  list.AddRectFilled(corner(layout, r.x, r.y), corner(layout, r.x + r.width, r.y + r.height), color);
}

// A line of text centred on a canvas point, at `size` canvas pixels.
void centredText(ImDrawList& list, ImFont* font, const CanvasLayout& layout, Vec2 centre, float size,
                 const char* text) {
  // The font size follows the window scale, so text keeps its proportion to the boxes around it.
  const float px = size * layout.scale;
  const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0, text);
  const Vec2 c = layout.toWindow(centre);
  list.AddText(font, px, ImVec2(c.x - extent.x * 0.5f, c.y - extent.y * 0.5f), IM_COL32_WHITE, text);
}

}  // namespace

bool AdOverlay::covering() const {
  AdView ad;
  return screen_ && screen_->fullScreenAd(ad);
}

bool AdOverlay::tap(Vec2 canvas, float now) {
  if (!screen_) return false;
  AdView ad;
  if (screen_->fullScreenAd(ad)) {
    if (kCloseButton.contains(canvas)) screen_->closeFullScreenAd(watched(ad, now));
    return true;
  }
  return screen_->bannerVisible() && kBanner.contains(canvas);
}

void AdOverlay::countdownText(const AdView& ad, float now, char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (watched(ad, now)) return;
  // Rounding up keeps the count from showing 0 while time remains: length 5, shown at 10 and now
  // 12.3 leave 2.7 seconds, shown as 3.
  const int left = static_cast<int>(std::ceil(ad.length - (now - ad.shownAt)));
  std::snprintf(out, size, ad.rewarded ? "Reward in %d" : "Ad ends in %d", left);
}

void AdOverlay::draw(ImDrawList& list, ImFont* font, const CanvasLayout& layout, float now) const {
  if (!screen_) return;
  AdView ad;
  if (screen_->fullScreenAd(ad)) {
    box(list, layout, {0, 0, kCanvasWidth, kCanvasHeight}, IM_COL32(20, 24, 40, 255));
    centredText(list, font, layout, {540, 860}, 96, ad.rewarded ? "Rewarded ad" : "Ad");
    char line[48];
    countdownText(ad, now, line, sizeof line);
    // An empty line is how countdownText reports that the wait is over.
    if (line[0] == '\0')
      std::snprintf(line, sizeof line, "%s", ad.rewarded ? "Reward earned" : "Ad finished");
    centredText(list, font, layout, {540, 1000}, 64, line);
    box(list, layout, kCloseButton, IM_COL32(90, 90, 100, 255));
    centredText(list, font, layout,
                {kCloseButton.x + kCloseButton.width / 2, kCloseButton.y + kCloseButton.height / 2}, 80, "X");
  } else if (screen_->bannerVisible()) {
    box(list, layout, kBanner, IM_COL32(40, 40, 40, 255));
    centredText(list, font, layout, {540, kBanner.y + kBanner.height / 2}, 48, "Ad banner");
  }
}

}  // namespace axle
