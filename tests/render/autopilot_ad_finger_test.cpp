// The computer player closes a full-screen ad as a finger would: on the close button, once the
// countdown is over and its reaction time has passed, and only then.
#include "app/autopilot_ad_finger.h"

#include <gtest/gtest.h>

#include <vector>

namespace axle {
namespace {

struct OneAd final : AdScreen {
  bool up = true;
  std::vector<bool> closes;  // completed, for each close
  bool fullScreenAd(AdView& view) const override {
    view = {true, 10.0f, 2.0f};
    return up;
  }
  void closeFullScreenAd(bool completed) override {
    closes.push_back(completed);
    up = false;
  }
  bool bannerVisible() const override { return false; }
};

TEST(AutopilotAdFinger, TapsTheCloseButtonOnceTheCountdownAndItsReactionAreOver) {
  OneAd screen;
  AutopilotAdFinger finger(screen, 0.25f);
  for (float now : {10.0f, 11.9f, 12.2f}) EXPECT_FALSE(finger.beforeFrame(now)) << now;
  EXPECT_TRUE(screen.closes.empty());
  EXPECT_TRUE(finger.beforeFrame(12.25f));
  EXPECT_EQ(screen.closes, std::vector<bool>{true}) << "watched to the end: the reward is granted";
  EXPECT_FALSE(finger.beforeFrame(13.0f)) << "no ad, no tap";
  EXPECT_EQ(screen.closes.size(), 1u);
}

}  // namespace
}  // namespace axle
