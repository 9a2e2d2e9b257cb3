// The in-memory analytics recorder: a snapshot per report, its time, passing reports on.
#include "engine/sdk/recording_analytics.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace axle::test {
namespace {

// Sends one parameter map twice through a recorder that forwards to a second one, changing the map
// in between. The first stored event must still read "success", so what is stored cannot follow
// the caller's later edits.
TEST(RecordingAnalytics, KeepsEachReportAsItWasSentAndPassesItOn) {
  Engine engine;
  RecordingAnalytics downstream;
  RecordingAnalytics recorder(&engine, &downstream);
  EventParams map;
  map.set("result", "success");
  engine.runFrames(61);  // engine time 1.0
  recorder.report("video_ads_available", map);
  map.set("result", "start");  // the game keeps reusing its maps
  // At 60 frames a second these 30 frames add 0.5 s, so the second report is stamped 1.5.
  engine.runFrames(30);
  recorder.report("video_ads_started", map);

  ASSERT_EQ(recorder.events().size(), 2u);
  EXPECT_EQ(std::get<std::string>(*recorder.events()[0].params.get("result")), "success");
  EXPECT_FLOAT_EQ(recorder.events()[0].time, 1.0f);
  EXPECT_FLOAT_EQ(recorder.events()[1].time, 1.5f);
  EXPECT_EQ(recorder.count("video_ads_started"), 1);
  EXPECT_EQ(recorder.count("level_start"), 0);
  // Asserted rather than expected, because the next line dereferences the pointer.
  ASSERT_NE(recorder.last("video_ads_started"), nullptr);
  EXPECT_EQ(std::get<std::string>(*recorder.last("video_ads_started")->params.get("result")), "start");
  EXPECT_EQ(recorder.last("level_start"), nullptr);
  EXPECT_EQ(downstream.count("video_ads_available"), 1);
  EXPECT_EQ(downstream.count("video_ads_started"), 1);
}

}  // namespace
}  // namespace axle::test
