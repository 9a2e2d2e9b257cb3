// The analytics reports of the ad placements: names, entries in order, values and types, and
// the "placement" a requester wrote carrying over to later reports of the same map.
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

using Reports = std::vector<std::string>;

// Each prefix ends with a comma and a space, so report() can append the placement entry directly.
const std::string kInterstitial = R"(ad_type="interstitial", )";
const std::string kRewarded = R"(ad_type="rewarded", )";

// Builds the same text that describe() gives for a map of four strings. Entry order is part of the
// text, so a map filled in another order fails. For example, inter("video_ads_watch", "ad-replay",
// "watched") gives video_ads_watch {ad_type="interstitial", placement="ad-replay",
// result="watched", connection="true"}.
std::string report(const std::string& event, const std::string& adType, const std::string& placement,
                   const std::string& result, const std::string& connection) {
  return event + " {" + adType + "placement=\"" + placement + "\", result=\"" + result + "\", connection=\"" +
         connection + "\"}";
}
std::string inter(const std::string& event, const std::string& placement, const std::string& result,
                  const std::string& connection = "true") {
  return report(event, kInterstitial, placement, result, connection);
}
// Connection is fixed at "true" because rewarded reports carry it even with "not_available",
// unlike interstitial ones.
std::string rewarded(const std::string& event, const std::string& placement, const std::string& result) {
  return report(event, kRewarded, placement, result, "true");
}

TEST(PlacementReports, EveryReportCarriesItsWholeMap) {
  struct Case {
    const char* what;
    std::function<void(PlacementRig&)> act;
    Reports expected;
  };
  const std::vector<Case> cases = {
      {"interstitial shown, then on screen",
       [](PlacementRig& r) {
         // Past the 20 s that must follow the placement's creation, so the request is not refused.
         r.runUntil(21);
         r.requestInterstitial("ad-nextlevel");
         // The rig's ad network only records a show, so the test raises the displayed callback
         // itself. The watch report depends on it.
         r.ads.interstitial.displayed("aaaaaaaaaaaaaaaa");
       },
       {inter("video_ads_available", "ad-nextlevel", "success"),
        inter("video_ads_started", "ad-nextlevel", "start"),
        inter("video_ads_watch", "ad-nextlevel", "watched")}},
      {"no interstitial loaded: connection false until the next report",
       [](PlacementRig& r) {
         r.ads.interstitialReady = false;
         // Asked well before 20 s have passed: a missing ad is reported even then, while a loaded
         // one refused for time sends nothing.
         r.requestInterstitial("ad-replay");
         r.ads.interstitialReady = true;
         r.runUntil(25);
         r.requestInterstitial("ad-nextlevel");
       },
       {inter("video_ads_available", "ad-replay", "not_available", "false"),
        inter("video_ads_available", "ad-nextlevel", "success"),
        inter("video_ads_started", "ad-nextlevel", "start")}},
      {"rewarded shown and granted",
       [](PlacementRig& r) {
         r.requestReward("GemMultiply");
         r.grantReward();
       },
       {rewarded("video_ads_available", "GemMultiply", "success"),
        rewarded("video_ads_started", "GemMultiply", "start"),
        rewarded("video_ads_watch", "GemMultiply", "watched")}},
      {"no rewarded ad loaded",
       [](PlacementRig& r) {
         r.ads.rewardedReady = false;
         r.requestReward("skinpopup");
       },
       {rewarded("video_ads_available", "skinpopup", "not_available")}},
      {"a refused request's placement is replaced by the next request's",
       [](PlacementRig& r) {
         // An ad is ready here, but the request is not armed, so it reports "not_available" and
         // starts no show.
         r.requestReward("extrawheel", /*arm=*/false);
         r.requestReward("shop100gem");
         r.grantReward();
       },
       {rewarded("video_ads_available", "extrawheel", "not_available"),
        rewarded("video_ads_available", "shop100gem", "success"),
        rewarded("video_ads_started", "shop100gem", "start"),
        rewarded("video_ads_watch", "shop100gem", "watched")}},
      {"the interstitial's placement carries over a scene load",
       [](PlacementRig& r) {
         r.ads.interstitialReady = false;
         r.requestInterstitial("ad-replay");
         r.loadScene(1);
         // No new request is made after the load, so the placement name can only come from the map
         // the surviving instance kept. Connection is back to "true" in this report.
         r.ads.interstitial.displayed("aaaaaaaaaaaaaaaa");
       },
       {inter("video_ads_available", "ad-replay", "not_available", "false"),
        inter("video_ads_watch", "ad-replay", "watched")}},
      {"the rewarded placement carries over a scene load",
       [](PlacementRig& r) {
         r.requestReward("extrawheel");
         r.loadScene(1);
         r.grantReward();
       },
       {rewarded("video_ads_available", "extrawheel", "success"),
        rewarded("video_ads_started", "extrawheel", "start"),
        rewarded("video_ads_watch", "extrawheel", "watched")}},
      {"banner loaded",
       [](PlacementRig& r) { r.ads.bannerLoaded(); },
       {R"(video_ads_watch {ad_type="banner", placement="bottom", result="watched", connection="true"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, so gate times, maps and earlier reports do not leak into the next
    // one.
    PlacementRig rig;
    c.act(rig);
    EXPECT_EQ(rig.reports(), c.expected);
  }
}

TEST(PlacementReports, TheRewardCallbackRunsBeforeTheWatchReport) {
  PlacementRig rig;
  rig.requestReward("GemMultiply");
  EXPECT_TRUE(rig.granted.empty());  // nothing is granted for asking
  rig.grantReward();
  ASSERT_EQ(rig.granted.size(), 1u);
  EXPECT_EQ(rig.granted[0], 2u);  // after "available" and "started", before "watch"
  EXPECT_EQ(rig.analytics.events().size(), 3u);
  // The log sink is set before the engine starts, so this also requires that nothing else was
  // logged during the whole run.
  EXPECT_EQ(rig.logged, std::vector<std::string>{"we4"});
}

TEST(PlacementReports, NothingIsReportedWhileTheSdkIsNotInitialised) {
  PlacementRig rig;
  // Switched off only after the rig is built, so the placements were created with the SDK
  // initialised and only the requests meet the other state.
  rig.ads.initialized = false;
  // Waits past the 20 s gate, so the silence below cannot be put down to it.
  rig.runUntil(30);
  rig.requestInterstitial("ad-replay");
  rig.ads.interstitialReady = false;
  rig.requestInterstitial("ad-replay");  // not even "not_available"
  rig.requestReward("extrawheel");
  EXPECT_TRUE(RewardManager::Instance(rig.engine)->showr)
      << "left armed, as the request never reached the SDK";
  rig.ads.rewardedReady = false;
  rig.requestReward("shop100gem");
  EXPECT_TRUE(rig.analytics.events().empty());
  // count() matches by prefix, so "show" covers interstitial, rewarded and banner shows together.
  EXPECT_EQ(rig.ads.count("show"), 0);
  EXPECT_TRUE(rig.granted.empty());
}

}  // namespace
}  // namespace axle::test
