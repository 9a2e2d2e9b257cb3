// Ads in the window, as a phone shows them. A full-screen (interstitial or rewarded) ad covers
// the canvas with a countdown and a close button; it takes every tap, and the game sees the
// pointer as up while it shows. Closing after the countdown has run out completes the ad (a
// rewarded ad grants its reward); closing earlier does not. The banner is a strip along the
// bottom of the canvas while it is shown; taps on it do nothing.
#pragma once

#include <cstddef>

#include "platform/pointer.h"
#include "platform/ui_element.h"
#include "render/canvas_layout.h"

struct ImDrawList;
struct ImFont;

namespace axle {

// A full-screen ad on screen.
struct AdView {
  bool rewarded = false;
  float shownAt = 0;  // engine time
  float length = 0;   // seconds the viewer must wait for the ad to count as watched
};

// What the window needs from the ad SDK stand-in.
class AdScreen {
 public:
  virtual ~AdScreen() = default;
  virtual bool fullScreenAd(AdView& view) const = 0;
  virtual void closeFullScreenAd(bool completed) = 0;
  virtual bool bannerVisible() const = 0;
};

class AdOverlay {
 public:
  // Canvas rectangles.
  static constexpr Rect kCloseButton{900, 60, 140, 140};
  static constexpr Rect kBanner{0, 1920 - 168, 1080, 168};

  void setScreen(AdScreen* screen) { screen_ = screen; }
  // A full-screen ad is up.
  bool covering() const;
  // Offers a tap at a canvas point; returns whether the overlay took it.
  bool tap(Vec2 canvas, float now);
  void draw(ImDrawList& list, ImFont* font, const CanvasLayout& layout, float now) const;

  // The countdown line of a full-screen ad, e.g. "Reward in 3"; empty once it has run out.
  static void countdownText(const AdView& ad, float now, char* out, std::size_t size);

 private:
  AdScreen* screen_ = nullptr;
};

}  // namespace axle
