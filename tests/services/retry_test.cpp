// Reload back-off of the interstitial and rewarded placements, and the immediate reloads.
#include <gtest/gtest.h>

#include "services/placement_rig.h"

namespace axle::test {
namespace {

// One full-screen placement as the test sees it through the fake SDK.
struct Format {
  const char* name;
  // Pointers to members let one test body read the request log and raise the callbacks of either
  // format, as in `rig.ads.*f.loads`. The log holds the engine time of each request, so its size
  // counts the requests.
  std::vector<float> FakeAdNetwork::*loads;
  AdCallbacks FakeAdNetwork::*callbacks;
};
const Format kFormats[] = {
    {"interstitial", &FakeAdNetwork::interstitialLoads, &FakeAdNetwork::interstitial},
    {"rewarded", &FakeAdNetwork::rewardedLoads, &FakeAdNetwork::rewarded},
};

// Answers every load request with a failure and returns the waits between requests.
std::vector<float> failLoads(PlacementRig& rig, const Format& f, int failures) {
  std::vector<float>& loads = rig.ads.*f.loads;
  std::vector<float> waits;
  for (int i = 0; i < failures; ++i) {
    // No frame runs between a retry and the next failure, so the gap between two log entries is
    // the back-off alone. The log must already hold a request, because entry `seen - 1` is read
    // below.
    const std::size_t seen = loads.size();
    (rig.ads.*f.callbacks).loadFailed("unit", 204);
    while (loads.size() == seen && rig.engine.time() < 1000) rig.engine.runFrame();
    // The 1000-second cap ends the frame loop when no retry comes. The list is then shorter than
    // `failures`, which the size check in expectWaits reports.
    if (loads.size() == seen) break;
    waits.push_back(loads.back() - loads[seen - 1]);
  }
  return waits;
}

void expectWaits(const std::vector<float>& waits, const std::vector<float>& expected) {
  // A fatal assertion leaves this helper before the loop can index past the shorter list.
  ASSERT_EQ(waits.size(), expected.size());
  for (std::size_t i = 0; i < waits.size(); ++i)
    EXPECT_NEAR(waits[i], expected[i], 1e-3f) << "retry " << i + 1;
}

TEST(PlacementRetry, FailedLoadsBackOffTo64Seconds) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    PlacementRig rig;
    ASSERT_EQ((rig.ads.*f.loads).size(), 1u) << "one load at creation";
    // The wait doubles up to 2^6 = 64 and stays there. The eight waits add up to 254 seconds, well
    // below the cap in failLoads.
    expectWaits(failLoads(rig, f, 8), {2, 4, 8, 16, 32, 64, 64, 64});
  }
}

TEST(PlacementRetry, ASuccessfulLoadResetsTheBackOff) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    PlacementRig rig;
    expectWaits(failLoads(rig, f, 3), {2, 4, 8});
    (rig.ads.*f.callbacks).loaded("unit");
    // Without the reset these would be the fourth and fifth failures in a row and wait 16 and 32
    // seconds.
    expectWaits(failLoads(rig, f, 2), {2, 4});
  }
}

TEST(PlacementRetry, DisplayFailureAndClosingReloadAtOnce) {
  using Raise = void (*)(AdCallbacks&);
  const std::pair<const char*, Raise> events[] = {
      {"failed to display", [](AdCallbacks& c) { c.displayFailed("unit", -1); }},
      {"hidden", [](AdCallbacks& c) { c.hidden("unit"); }},
  };
  for (const Format& f : kFormats) {
    for (const auto& [what, raise] : events) {
      SCOPED_TRACE(std::string(f.name) + ", " + what);
      PlacementRig rig;
      // Leaving time 0 tells the reload from the load at creation. No frame runs after `raise`, so
      // the second request must come from inside the callback.
      rig.runUntil(3);
      raise(rig.ads.*f.callbacks);
      ASSERT_EQ((rig.ads.*f.loads).size(), 2u);
      EXPECT_FLOAT_EQ((rig.ads.*f.loads).back(), 3.0f);
    }
  }
}

}  // namespace
}  // namespace axle::test
