// The local ad network: outcomes per format and mode, latency, main-thread delivery (also
// from another thread), script commands, initialisation, the window's hooks and the banner.
#include "engine/sdk/local_ad_network.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/engine.h"

namespace axle::test {
namespace {

// One frame of engine time, used as the margin around latencies.
constexpr float kFrame = 1.0f / 60.0f;

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // Callbacks as "event unit [code]", with the thread each ran on.
  AdCallbacks recorder() {
    AdCallbacks c;
    // Fills three lists side by side, so times[0] and threads[0] belong to log[0]. Each callback
    // holds its own copy of this lambda, which keeps working after recorder() returns, but it
    // points at the fixture.
    auto note = [this](std::string line) {
      log.push_back(std::move(line));
      threads.push_back(std::this_thread::get_id());
      times.push_back(engine.time());
    };
    c.loaded = [note](const std::string& u) { note("loaded " + u); };
    c.loadFailed = [note](const std::string& u, int e) { note("loadFailed " + u + " " + std::to_string(e)); };
    c.displayFailed = [note](const std::string& u, int e) {
      note("displayFailed " + u + " " + std::to_string(e));
    };
    c.displayed = [note](const std::string& u) { note("displayed " + u); };
    c.hidden = [note](const std::string& u) { note("hidden " + u); };
    c.rewardReceived = [note](const std::string& u) { note("reward " + u); };
    return c;
  }

  // Replaces the network with an initialised one that records into the log. The timing is load
  // latency, length of the ad and whether it closes by itself. The engine and the log carry over,
  // so a test that loops over cases clears the log itself and cannot assume that engine time
  // starts at 0.
  LocalAdNetwork& make(AdMode mode = {}, LocalAdTiming timing = {0.5f, 1.0f, true},
                       std::string key = LocalAdNetwork::developmentConfig().sdkKey) {
    net = std::make_unique<LocalAdNetwork>(engine, mode, timing);
    net->setSdkKey(key);
    net->initialize();
    // Both formats write to the same log, so it also shows the order between them.
    net->setInterstitialCallbacks(recorder());
    net->setRewardedCallbacks(recorder());
    return *net;
  }

  void load(AdFormat f, std::string_view unit) {
    f == AdFormat::Rewarded ? net->loadRewarded(unit) : net->loadInterstitial(unit);
  }
  void show(AdFormat f, std::string_view unit) {
    f == AdFormat::Rewarded ? net->showRewarded(unit) : net->showInterstitial(unit);
  }
  bool ready(AdFormat f, std::string_view unit) {
    return f == AdFormat::Rewarded ? net->isRewardedReady(unit) : net->isInterstitialReady(unit);
  }

  // Declared before net, so the engine is destroyed after the network that was built on it.
  Engine engine;
  std::unique_ptr<LocalAdNetwork> net;
  std::vector<std::string> log;
  std::vector<std::thread::id> threads;
  std::vector<float> times;
};

using Log = std::vector<std::string>;

TEST_F(LocalAdNetworkTest, EachOutcomeRunsItsCallbacksInOrder) {
  struct Case {
    const char* command;
    AdFormat format;
    Log expected;
  };
  // With nofill there are two failures: 204 when the load finds no ad, and -24 when the test shows
  // the unit all the same. With fail the load succeeds and only the display fails.
  const Case cases[] = {
      {"rewarded complete", AdFormat::Rewarded, {"loaded u", "displayed u", "reward u", "hidden u"}},
      {"rewarded close", AdFormat::Rewarded, {"loaded u", "displayed u", "hidden u"}},
      {"rewarded fail", AdFormat::Rewarded, {"loaded u", "displayFailed u -4205"}},
      {"rewarded nofill", AdFormat::Rewarded, {"loadFailed u 204", "displayFailed u -24"}},
      {"interstitial fill", AdFormat::Interstitial, {"loaded u", "displayed u", "hidden u"}},
      {"interstitial fail", AdFormat::Interstitial, {"loaded u", "displayFailed u -4205"}},
      {"interstitial nofill", AdFormat::Interstitial, {"loadFailed u 204", "displayFailed u -24"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    log.clear();
    make();
    std::string error;
    ASSERT_TRUE(net->scriptCommand(c.command, error)) << error;
    load(c.format, "u");
    // One second covers the load latency of 0.5, and the two seconds after the show cover the ad's
    // length of 1.
    engine.runFor(1);
    show(c.format, "u");
    // Checked before another frame runs: show() uses the ad up at once, even when the display is
    // going to fail.
    EXPECT_FALSE(ready(c.format, "u"));  // an ad is shown once
    engine.runFor(2);
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(net->showing());
  }
}

TEST(AdModeParse, PresetsAndRefusals) {
  using R = RewardedOutcome;
  using I = InterstitialOutcome;
  struct Case {
    const char* name;
    R rewarded;
    I interstitial;
    bool banner;
  };
  // "close" is an outcome of rewarded ads only, so interstitials still fill, and "fail" leaves the
  // banner filling.
  const Case cases[] = {{"fill", R::Complete, I::Fill, true},
                        {"nofill", R::NoFill, I::NoFill, false},
                        {"fail", R::Fail, I::Fail, true},
                        {"close", R::Close, I::Fill, true}};
  for (const Case& c : cases) {
    const auto m = AdMode::parse(c.name);
    ASSERT_TRUE(m) << c.name;
    EXPECT_EQ(m->rewarded, c.rewarded) << c.name;
    EXPECT_EQ(m->interstitial, c.interstitial) << c.name;
    EXPECT_EQ(m->bannerFill, c.banner) << c.name;
  }
  // Names match exactly, with no trimming and no change of case. "complete" is an outcome in a
  // script command, not a preset.
  for (const char* bad : {"", "Fill", "complete", "fill "}) EXPECT_FALSE(AdMode::parse(bad)) << bad;
}

TEST_F(LocalAdNetworkTest, LoadCompletesAfterItsLatencyOfEngineTime) {
  make(AdMode{}, {0.5f, 1.0f, true});
  // Moves the clock off zero, so a latency counted from the start of the engine and not from the
  // request would show.
  engine.runFor(1);
  const float askedAt = engine.time();
  net->loadRewarded("u");
  // Stops one frame short of the latency. The next three frames carry the clock from about 0.483
  // to 0.533 after the request, past the 0.5, with room for float rounding and for the queue.
  engine.runFor(0.5f - kFrame);
  EXPECT_FALSE(net->isRewardedReady("u"));
  EXPECT_TRUE(log.empty());
  engine.runFor(3 * kFrame);
  EXPECT_TRUE(net->isRewardedReady("u"));
  ASSERT_EQ(log, Log{"loaded u"});
  EXPECT_GE(times[0], askedAt + 0.5f - 1e-4f);
}

// The SDK raises callbacks on threads of its own; the game must only ever see them on the
// main thread, during the frame's queue drain.
TEST_F(LocalAdNetworkTest, CallbacksRaisedOnAnotherThreadArriveOnTheMainThread) {
  // With latency 0 the load can finish inside the call on the other thread; with 0.25 it finishes
  // in a later frame. Both must reach the game the same way.
  for (float latency : {0.0f, 0.25f}) {
    SCOPED_TRACE(latency);
    log.clear();
    threads.clear();
    make(AdMode{}, {latency, 0.5f, true});
    std::thread sdkThread([this] {
      net->loadRewarded("r");
      net->loadInterstitial("i");
    });
    // The thread is joined before the log is read, so the check is not a race: a callback run
    // directly on that thread would already be in the log.
    sdkThread.join();
    EXPECT_TRUE(log.empty()) << "a callback ran on the SDK's thread";
    engine.runFor(latency + 3 * kFrame);
    ASSERT_EQ(log.size(), 2u);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    // Showing from another thread follows the same rule: the log stays at two entries until the
    // engine runs.
    std::thread showThread([this] { net->showRewarded("r"); });
    showThread.join();
    EXPECT_EQ(log.size(), 2u);
    engine.runFor(1);
    EXPECT_EQ(log, (Log{"loaded r", "loaded i", "displayed r", "reward r", "hidden r"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  }
}

TEST_F(LocalAdNetworkTest, CallbacksWaitForTheQueueEvenOnTheMainThread) {
  make(AdMode{}, {0.0f, 0.0f, true});
  net->loadInterstitial("u");
  // Readiness can run ahead of the callback: with no latency the ad is ready at once, while
  // "loaded" waits for the next frame. Code that polls and code that listens may therefore see the
  // ad at different times.
  EXPECT_TRUE(net->isInterstitialReady("u"));
  EXPECT_TRUE(log.empty());
  engine.runFrame();
  EXPECT_EQ(log, Log{"loaded u"});
}

TEST_F(LocalAdNetworkTest, SwitchingToNoFillWithdrawsTheLoadedAdAndSaysSo) {
  make(AdMode{}, {0.0f, 1.0f, true});
  net->loadRewarded("u");
  engine.runFrame();
  std::string error;
  // The extra spaces are deliberate: words may be separated by more than one.
  ASSERT_TRUE(net->scriptCommand("rewarded   nofill", error)) << error;
  // The ad is gone as soon as the command returns, but the loadFailed that reports it comes with
  // the next frame.
  EXPECT_FALSE(net->isRewardedReady("u"));
  engine.runFrame();
  EXPECT_EQ(log, (Log{"loaded u", "loadFailed u 204"}));
  ASSERT_TRUE(net->scriptCommand("rewarded complete", error)) << error;
  // After the switch back to complete, a new request fills again.
  net->loadRewarded("u");
  engine.runFrame();
  EXPECT_EQ(log.back(), "loaded u");
}

TEST_F(LocalAdNetworkTest, BadScriptCommandsAreRefusedWithAReason) {
  make();
  // Covers an empty line, a missing outcome, an unknown one, an unknown format, an outcome that
  // belongs to the other format and a word too many.
  const char* bad[] = {"",
                       "rewarded",
                       "rewarded maybe",
                       "banner fill",
                       "interstitial complete",
                       "rewarded complete now",
                       "interstitial"};
  for (const char* line : bad) {
    // Declared inside the loop, so a reason left by one command cannot pass for the next one's.
    std::string error;
    EXPECT_FALSE(net->scriptCommand(line, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST_F(LocalAdNetworkTest, WithoutAWellFormedKeyTheSdkStaysNotInitialised) {
  // The last key has the right length of 86 but a character outside the alphabet, so checking the
  // length alone would let it through.
  for (const std::string& key : {std::string(), std::string("short-key"), std::string(86, '+')}) {
    SCOPED_TRACE(key);
    log.clear();
    make(AdMode{}, {0.0f, 1.0f, true}, key);
    int initialised = 0;
    net->onInitialized([&] { ++initialised; });
    net->onBannerLoaded([&](const std::string&) { log.push_back("banner"); });
    // make() has already tried once, before the handlers below it were set; this second try would
    // reach them if it succeeded.
    net->initialize();
    EXPECT_FALSE(net->isInitialized());
    net->loadRewarded("u");
    net->showInterstitial("i");
    net->createBanner("b", BannerPosition::BottomCenter);
    engine.runFor(1);
    // Load and show both answer with -5601. The interstitial was never loaded, yet it does not get
    // -24: the missing initialisation is reported first. The banner request makes no sound at all.
    EXPECT_EQ(log, (Log{"loadFailed u -5601", "displayFailed i -5601"}));
    EXPECT_EQ(initialised, 0);
  }
}

TEST_F(LocalAdNetworkTest, InitialisedHandlersRunOnceThroughTheQueue) {
  // Built by hand because make() would initialise before the first handler could be registered.
  net = std::make_unique<LocalAdNetwork>(engine);
  int early = 0, late = 0;
  net->onInitialized([&] { ++early; });
  net->setSdkKey(LocalAdNetwork::developmentConfig().sdkKey);
  net->initialize();
  EXPECT_TRUE(net->isInitialized());
  EXPECT_EQ(early, 0);
  engine.runFrame();
  // A handler added after initialisation still gets its call, and the second initialize() must not
  // run the early one again.
  net->onInitialized([&] { ++late; });
  net->initialize();
  engine.runFrames(2);
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 1);
}

TEST_F(LocalAdNetworkTest, WindowClosesTheAdAndDecidesTheReward) {
  struct Case {
    const char* outcome;
    bool completed;
    Log expected;
  };
  // The reward needs two things: the mode must be complete and the window must report that the ad
  // was watched to its end. Either one missing gives only displayed and hidden.
  const Case cases[] = {
      {"rewarded complete", true, {"displayed r", "reward r", "hidden r"}},
      {"rewarded complete", false, {"displayed r", "hidden r"}},
      {"rewarded close", true, {"displayed r", "hidden r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + (c.completed ? " completed" : " cut short"));
    make(AdMode{}, {0.0f, 5.0f, false});
    std::string error;
    ASSERT_TRUE(net->scriptCommand(c.outcome, error));
    net->loadRewarded("r");
    // Lets the load finish and be delivered, so clearing the log afterwards drops "loaded r" and
    // leaves only what the show causes.
    engine.runFrames(10);
    log.clear();
    net->showRewarded("r");
    EXPECT_FALSE(net->showing()) << "on screen only from the frame's drain";
    engine.runFrame();
    const auto ad = net->showing();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->format, AdFormat::Rewarded);
    EXPECT_EQ(ad->unit, "r");
    // The ad's clock starts in the frame that puts it on screen, not at the call to
    // showRewarded().
    EXPECT_FLOAT_EQ(ad->shownAt, engine.time());
    EXPECT_FLOAT_EQ(ad->length, 5.0f);
    engine.runFor(10);  // no auto-close: it waits for the window
    EXPECT_TRUE(net->showing());
    net->closeShowing(c.completed);
    // Passes true on purpose: in the cases without a reward, a second close that was not ignored
    // could add one.
    net->closeShowing(true);  // nothing left to close
    engine.runFrame();
    EXPECT_FALSE(net->showing());
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(LocalAdNetworkTest, ASecondFullScreenAdCannotShowOverTheFirst) {
  // Auto-close is off, so the rewarded ad surely still holds the screen when the second show is
  // handled.
  make(AdMode{}, {0.0f, 5.0f, false});
  net->loadRewarded("r");
  net->loadInterstitial("i");
  engine.runFrame();
  net->showRewarded("r");
  net->showInterstitial("i");
  engine.runFrame();
  // -23 stands for a screen already taken, unlike the -24 for an ad that is not ready. This
  // refusal does not use the interstitial up, whereas a failed display does.
  EXPECT_EQ(log, (Log{"loaded r", "loaded i", "displayed r", "displayFailed i -23"}));
  EXPECT_TRUE(net->isInterstitialReady("i"));  // still loaded for later
}

TEST_F(LocalAdNetworkTest, BannerLoadsForEverySubscriberAndShowsOnlyOnceLoaded) {
  for (const char* mode : {"fill", "nofill"}) {
    SCOPED_TRACE(mode);
    make(*AdMode::parse(mode), {0.5f, 1.0f, true});
    std::vector<std::string> heard;
    // Subscriptions add up and do not replace each other; both handlers hear the load, in the
    // order they subscribed.
    net->onBannerLoaded([&](const std::string& u) { heard.push_back("a " + u); });
    net->onBannerLoaded([&](const std::string& u) { heard.push_back("b " + u); });
    net->createBanner("b1", BannerPosition::BottomCenter);
    // Asked for before the load is done. The wish is remembered: after the latency of 0.5 the
    // banner becomes visible without a second call.
    net->showBanner("b1");
    EXPECT_FALSE(net->bannerVisible());
    engine.runFor(1);
    const bool fills = std::string(mode) == "fill";
    // Without a fill the subscribers hear nothing, and the banner stays hidden although it was
    // asked for.
    EXPECT_EQ(heard, fills ? (Log{"a b1", "b b1"}) : Log{});
    EXPECT_EQ(net->bannerVisible(), fills);
    net->hideBanner("b1");
    EXPECT_FALSE(net->bannerVisible());
  }
}

}  // namespace
}  // namespace axle::test
