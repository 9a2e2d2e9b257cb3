// Ads in the window: what a tap on the overlay does, and the countdown it shows.
#include "render/ad_overlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace axle {
namespace {

// Feeds taps and times to an AdOverlay through a fake ad screen and checks what the overlay takes,
// how it closes an ad and what countdown it shows. The fake holds the ad and banner state that the
// overlay asks for, and records each close it is told to make. Times are plain numbers passed in,
// so no test waits for a real clock.
class FakeAdScreen : public AdScreen {
 public:
  std::optional<AdView> ad;
  bool banner = false;
  std::vector<bool> closes;  // `completed` of each close

  bool fullScreenAd(AdView& view) const override {
    if (ad) view = *ad;
    return ad.has_value();
  }
  void closeFullScreenAd(bool completed) override {
    // Keeps the flag for the test to compare, then drops the ad, so the overlay finds no full
    // screen ad from here on.
    closes.push_back(completed);
    ad.reset();
  }
  bool bannerVisible() const override { return banner; }
};

const Vec2 kOnClose{AdOverlay::kCloseButton.x + 10, AdOverlay::kCloseButton.y + 10};
const Vec2 kMiddle{540, 960};
// Shares its x with kMiddle, so only the height decides whether the banner takes the tap.
const Vec2 kOnBanner{540, AdOverlay::kBanner.y + 20};

struct TapCase {
  const char* name;
  bool rewarded;
  bool banner;
  Vec2 tap;
  float secondsAfterShown;
  bool taken;
  std::vector<bool> closes;
};

class AdTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(AdTap, OverlayTakesTapsAndClosesAsWatchedOnlyAfterTheCountdown) {
  const TapCase& c = GetParam();
  FakeAdScreen screen;
  screen.banner = c.banner;
  // The ad is shown at 10 and lasts 3, so closing at 11.5 reports false and closing at exactly 13
  // already reports true.
  if (c.rewarded) screen.ad = AdView{true, 10, 3};
  AdOverlay overlay;
  overlay.setScreen(&screen);
  // Only a full screen ad counts as covering; a banner alone does not.
  EXPECT_EQ(overlay.covering(), c.rewarded);
  EXPECT_EQ(overlay.tap(c.tap, 10 + c.secondsAfterShown), c.taken);
  EXPECT_EQ(screen.closes, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, AdTap,
    ::testing::Values(
        TapCase{"close_before_the_end_grants_nothing", true, false, kOnClose, 1.5f, true, {false}},
        TapCase{"close_at_the_end_completes", true, false, kOnClose, 3.0f, true, {true}},
        TapCase{"tap_beside_close_is_swallowed", true, false, kMiddle, 5, true, {}},
        TapCase{"full_screen_ad_hides_the_banner_taps", true, true, kOnBanner, 5, true, {}},
        TapCase{"banner_takes_taps_on_itself", false, true, kOnBanner, 0, true, {}},
        TapCase{"banner_leaves_the_rest", false, true, kMiddle, 0, false, {}},
        TapCase{"no_ads_no_taps", false, false, kOnClose, 0, false, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdOverlay, WithoutAnAdNetworkItIsNeverInTheWay) {
  AdOverlay overlay;
  EXPECT_FALSE(overlay.covering());
  EXPECT_FALSE(overlay.tap(kOnClose, 0));
}

TEST(AdOverlay, CountdownShowsWholeSecondsLeftThenNothing) {
  struct Case {
    bool rewarded;
    float now;
    const char* text;
  };
  // Seconds left are rounded up: at 10.2 there are 2.8 left, shown as 3, and at 12.5 the last 0.5
  // shows as 1. At 13 nothing is left and the text is empty, as it is long after the end.
  const Case cases[] = {{true, 10.0f, "Reward in 3"},   {true, 10.2f, "Reward in 3"},
                        {true, 12.5f, "Reward in 1"},   {true, 13.0f, ""},
                        {false, 11.0f, "Ad ends in 2"}, {false, 20.0f, ""}};
  for (const Case& c : cases) {
    char line[32];
    AdOverlay::countdownText(AdView{c.rewarded, 10, 3}, c.now, line, sizeof line);
    EXPECT_STREQ(line, c.text) << c.now;
  }
}

}  // namespace
}  // namespace axle
