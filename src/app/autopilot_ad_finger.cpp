/*
 * Polls the ad screen and taps through its own overlay, bound to that same screen.
 */
#include "app/autopilot_ad_finger.h"

namespace axle {

AutopilotAdFinger::AutopilotAdFinger(AdScreen& screen, float reaction)
    : screen_(screen), reaction_(reaction) {
  overlay_.setScreen(&screen_);
}

bool AutopilotAdFinger::beforeFrame(float now) {
  AdView ad;
  // With shownAt 10, length 5 and reaction 0.5, taps start at 15.5.
  if (!screen_.fullScreenAd(ad) || now - ad.shownAt < ad.length + reaction_) return false;
  constexpr Rect close = AdOverlay::kCloseButton;
  return overlay_.tap({close.x + close.width / 2, close.y + close.height / 2}, now);
}

}  // namespace axle
