// Every analytics report the game sends, checked against one catalogue of expected reports:
// each sender is driven in a level scene built in code (level 4 of the store, the fifth
// attempt before it) and every report it causes must match its row entry by entry, in order,
// with the value's type. A sender that drifts fails under its own name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow/payout_scene.h"

namespace axle::test {
namespace {

// A float entry: any value, or a number of seconds within kSlack of `near`.
struct Seconds {
  // A negative `near` is the "any value" mark, so a default Seconds accepts every float. A report
  // with a time that a case does not pin passes -1, as the win after a reload does.
  float near = -1;
};
// Applied on both sides and inclusive: an expected 21 accepts about 20.9 to 21.1 seconds.
constexpr float kSlack = 0.1f;
using Want = std::variant<std::string, std::int32_t, Seconds>;

// The alternative held in `value` is part of the expectation: an int 1 does not match a string "1"
// or a float 1.
struct Wanted {
  std::string key;
  Want value;
};
// Entries are compared in the order they are listed here, so a sender that adds the same keys in
// another order fails.
struct ExpectedReport {
  std::string event;
  std::vector<Wanted> entries;
};
using Reports = std::vector<ExpectedReport>;

// The level played in every case: stored index 3 after four earlier attempts.
constexpr std::int32_t kIndex = 3;
// Written to the store as "levelcount" before the level opens. The opened level is expected to
// report one more, 5 + 1 = 6, and the level reloaded by a replay 5 + 2 = 7.
constexpr std::int32_t kEarlierAttempts = 5;

// The eight entries that level_start and level_finish share, so both always describe the level
// alike. Only the attempt varies; the number is the stored index plus one, 3 + 1 = 4.
std::vector<Wanted> levelParams(std::int32_t attempt) {
  return {{"level_number", kIndex + 1},
          {"level_name", std::string("pyramids")},
          {"level_count", attempt},
          {"level_diff", std::string("easy")},
          {"level_loop", std::int32_t{1}},
          {"level_random", std::int32_t{0}},
          {"level_type", std::string("normal")},
          {"game_mode", std::string("normal")}};
}

ExpectedReport levelStart() { return {"level_start", levelParams(kEarlierAttempts + 1)}; }

// Adds four entries after the shared ones. Here "progress" is the zero-based index, 3, while
// "level_number" in the same report is 4. Pass `attempt` only for a level finished after a reload.
ExpectedReport levelFinish(const char* result, float seconds, std::int32_t attempt = kEarlierAttempts + 1) {
  std::vector<Wanted> e = levelParams(attempt);
  e.push_back({"result", std::string(result)});
  e.push_back({"time", Seconds{seconds}});
  e.push_back({"progress", kIndex});
  e.push_back({"continue", std::int32_t{0}});
  return {"level_finish", e};
}

// The connection is sent as the text "true" or "false", not as a number, so it has to be a string
// here too.
ExpectedReport ad(const char* event, const char* type, const char* placement, const char* result,
                  const char* connection = "true") {
  return {event,
          {{"ad_type", std::string(type)},
           {"placement", std::string(placement)},
           {"result", std::string(result)},
           {"connection", std::string(connection)}}};
}
ExpectedReport inter(const char* event, const char* placement, const char* result,
                     const char* connection = "true") {
  return ad(event, "interstitial", placement, result, connection);
}
// Takes no connection argument: a rewarded ad that is not available is still expected to say
// "true", whereas an interstitial that is not available says "false".
ExpectedReport rewarded(const char* event, const char* placement, const char* result) {
  return ad(event, "rewarded", placement, result);
}
// These reports carry the placement alone, with none of the ad entries.
ExpectedReport offer(const char* event, const char* placement) {
  return {event, {{"placement", std::string(placement)}}};
}

// Interstitial shown: available, then started.
Reports interShown(const char* placement) {
  return {inter("video_ads_available", placement, "success"), inter("video_ads_started", placement, "start")};
}
Reports rewardShown(const char* placement) {
  return {rewarded("video_ads_available", placement, "success"),
          rewarded("video_ads_started", placement, "start")};
}

// Concatenates in argument order, and that order is the one the reports must arrive in. The parts
// mix braced single reports with the pairs from interShown and rewardShown.
Reports join(std::initializer_list<Reports> parts) {
  Reports out;
  for (const Reports& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One line per entry, so that a mismatch names the report and the key. An actual float is
// written as its expectation when it meets it.
std::string line(const std::string& event, const std::string& key, const std::string& value) {
  return event + " " + key + "=" + value;
}
std::string seconds(const Seconds& s) {
  if (s.near < 0) return "float";
  char buf[32];
  // The expectation is printed with two decimals, 21 as "float~21.00". The same text stands for an
  // actual value that meets it, so both sides go through this function.
  std::snprintf(buf, sizeof buf, "float~%.2f", static_cast<double>(s.near));
  return buf;
}
// The quotes and the "int " prefix put the type into the text: the string "4" and the number 4
// print differently and cannot match by accident.
std::string shown(const Want& w) {
  if (const auto* s = std::get_if<std::string>(&w)) return '"' + *s + '"';
  if (const auto* i = std::get_if<std::int32_t>(&w)) return "int " + std::to_string(*i);
  return seconds(std::get<Seconds>(w));
}
// Formats a recorded value. `want` is the expected value at the same place, or null when there is
// none; only floats look at it.
std::string shown(const EventValue& v, const Want* want) {
  if (const auto* s = std::get_if<std::string>(&v)) return '"' + *s + '"';
  if (const auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
  const float f = std::get<float>(v);
  // Against an expected 21, a recorded 21.05 becomes "float~21.00" and compares equal, while 21.3
  // falls through to its own digits and shows up as a difference. An expectation that is not
  // Seconds also falls through, so a float never passes for an int.
  if (const auto* w = want ? std::get_if<Seconds>(want) : nullptr)
    if (w->near < 0 || std::fabs(f - w->near) <= kSlack) return seconds(*w);
  return "float " + std::to_string(f);
}

std::vector<std::string> lines(const Reports& expected) {
  std::vector<std::string> out;
  for (const ExpectedReport& r : expected) {
    // The event name gets a line of its own, so a missing or extra report shows even before its
    // entries are compared.
    out.push_back(r.event);
    for (const Wanted& e : r.entries) out.push_back(line(r.event, e.key, shown(e.value)));
  }
  return out;
}
// Needs the expected reports only to decide how floats are written; it drops nothing, so surplus
// reports and entries stay visible in the comparison.
std::vector<std::string> lines(const std::vector<RecordedEvent>& actual, const Reports& expected) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < actual.size(); ++n) {
    const auto& r = actual[n];
    out.push_back(r.event);
    // Reports are paired by position and must have the same event name. After a missing report the
    // rest may lose their partner; their floats then print as raw numbers.
    const ExpectedReport* want = n < expected.size() && expected[n].event == r.event ? &expected[n] : nullptr;
    for (std::size_t k = 0; k < r.params.entries().size(); ++k) {
      const auto& [key, value] = r.params.entries()[k];
      // Entries are paired by position and key, so a float under a renamed or moved key is not
      // excused by the tolerance.
      const Want* w =
          want && k < want->entries.size() && want->entries[k].key == key ? &want->entries[k].value : nullptr;
      out.push_back(line(r.event, key, shown(value, w)));
    }
  }
  return out;
}

// Declared ahead because the two types need each other: Case stores a function taking the fixture,
// and the fixture has Case as its parameter type.
class CatalogueTest;
struct Case {
  const char* sender;
  // Runs after the level has been opened, on the fixture of that one test.
  std::function<void(CatalogueTest&)> drive;
  Reports expected;
  // A scene that breaks the payout's layout rule: its map is filled on first use.
  bool payoutShownAtLoad = true;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// makes a failing parameter print as its sender.
void PrintTo(const Case& c, std::ostream* os) { *os << c.sender; }

// PayoutTest already brings the GoogleTest fixture base, so only the parameter interface is added.
// The drive functions are not members; the helpers and the using-declarations sit in the public
// section so that they can reach the scene through a reference.
class CatalogueTest : public PayoutTest, public ::testing::WithParamInterface<Case> {
 public:
  // Everything set here must be in place before the test body opens the level.
  CatalogueTest() {
    scene.icons = 1;
    scene.iconDistance = 100;  // a flight of a few frames
    saved.writeInt("levelcount", kEarlierAttempts);
    // Enough for the shop's random skin; the case that lowers it to 249 expects no report at all.
    saved.writeInt("gem", 300);
  }
  void wait(float seconds) { engine.runFor(seconds); }
  void replay() { ui().replay(); }
  // One frame lets the reload asked for by a replay take place. Component references fetched
  // before it belong to the old scene, so the cases fetch them again.
  void reload() { engine.runFrame(); }
  // Runs frames until the payout has reported the end of the level.
  void collect() {
    // Counted first because a replay has already left one level_finish; the loop waits for the
    // next one, not for any.
    const std::size_t before = reportsOf("level_finish").size();
    payout().gemanim();
    // The cap of 60 frames turns a report that never comes into a mismatch instead of an endless
    // loop.
    for (int f = 0; f < 60 && reportsOf("level_finish").size() == before; ++f) engine.runFrame();
  }
  void showPopup() {
    at("rewardcamera/popup").setActive(true);
    at("rewardcamera/showcases/showcase2").setActive(true);
  }
  // Plays the ad SDK's callback for an ad that reached the screen. Cases that skip it expect
  // "available" and "started" but no "video_ads_watch".
  void interstitialOnScreen() { ads.interstitial.displayed(PlacementRig::config().interstitialUnit); }
  using PayoutTest::ads;
  using PayoutTest::engine;
  using PayoutTest::get;
  using PayoutTest::grantReward;
  using PayoutTest::payout;
  using PayoutTest::popup;
  using PayoutTest::reportsOf;
  using PayoutTest::saved;
  using PayoutTest::ui;
};

const std::vector<Case> kCatalogue = {
    {"startgame", [](CatalogueTest& t) { t.ui().startgame(); }, {levelStart()}},
    {"replay then the interstitial on screen",
     [](CatalogueTest& t) {
       t.wait(21);
       t.replay();
       t.interstitialOnScreen();
     },
     join({{levelFinish("lose", 21)},
           interShown("ad-replay"),
           {inter("video_ads_watch", "ad-replay", "watched")}})},
    {"replay then the interstitial on screen after the reload",
     [](CatalogueTest& t) {
       t.wait(21);
       t.replay();
       // The callback arrives in the rebuilt scene, yet the report must still name the placement
       // that asked for the ad.
       t.reload();
       t.interstitialOnScreen();
     },
     join({{levelFinish("lose", 21)},
           interShown("ad-replay"),
           {inter("video_ads_watch", "ad-replay", "watched")}})},
    {"replay with no interstitial loaded",
     [](CatalogueTest& t) {
       // At three seconds a loaded ad is held back without a report, but a missing one is still
       // reported.
       t.ads.interstitialReady = false;
       t.wait(3);
       t.replay();
     },
     {levelFinish("lose", 3), inter("video_ads_available", "ad-replay", "not_available", "false")}},
    {"replay within twenty seconds of the start",
     [](CatalogueTest& t) {
       t.wait(3);
       t.replay();
     },
     {levelFinish("lose", 3)}},
    {"replay then a win in the reloaded scene with a fresh map",
     [](CatalogueTest& t) {
       t.wait(21);
       t.replay();
       t.reload();
       t.wait(2);
       t.collect();
     },
     // The reloaded level counts the retry; its interstitial is too soon after the retry's.
     join({{levelFinish("lose", 21)},
           interShown("ad-replay"),
           {levelFinish("win", 2, kEarlierAttempts + 2)}})},
    {"replay with no interstitial loaded then the next interstitial",
     [](CatalogueTest& t) {
       t.ads.interstitialReady = false;
       t.wait(21);
       t.replay();
       t.reload();
       // No ad was shown at the replay, so the wait before it still counts and the next-level ad
       // may follow at once.
       t.ads.interstitialReady = true;
       t.collect();
     },
     join({{levelFinish("lose", 21), inter("video_ads_available", "ad-replay", "not_available", "false"),
            levelFinish("win", -1, kEarlierAttempts + 2)},
           interShown("ad-nextlevel")})},
    {"replay in a scene whose payout was hidden at load",
     [](CatalogueTest& t) {
       t.wait(3);
       t.replay();
     },
     {levelFinish("lose", 3)},
     false},
    {"nextlevel after collect",
     [](CatalogueTest& t) {
       t.wait(21);
       t.collect();
     },
     join({{levelFinish("win", 21)}, interShown("ad-nextlevel")})},
    {"nextlevel after three times paid by the ad",
     [](CatalogueTest& t) {
       t.wait(21);
       t.payout().gemanimreward();
       t.grantReward();
       // Not collect(), which would start the unpaid payout through gemanim(). No level_finish
       // precedes this one, so waiting for the first is enough.
       for (int f = 0; f < 60 && t.reportsOf("level_finish").empty(); ++f) t.engine.runFrame();
     },
     // A granted reward holds the next-level interstitial back.
     join({rewardShown("GemMultiply"),
           {rewarded("video_ads_watch", "GemMultiply", "watched")},
           {levelFinish("win", 21)}})},
    {"nothanks of the reward popup",
     [](CatalogueTest& t) {
       t.showPopup();
       t.wait(21);
       t.popup().nothanks();
       t.engine.runFrames(8);
     },
     // The popup has stored the next level before it reports: the report still names this one.
     join({{levelFinish("win", 21)}, interShown("ad-nextlevel")})},
    {"rewardclaim of the reward popup",
     [](CatalogueTest& t) {
       t.showPopup();
       t.wait(21);
       t.popup().rewardclaim();
       t.grantReward();
     },
     join({rewardShown("skinpopup"),
           {offer("skin_unlock", "new_skin"), levelFinish("win", 21),
            rewarded("video_ads_watch", "skinpopup", "watched")}})},
    {"rewardclaim with no ad loaded",
     [](CatalogueTest& t) {
       // With no ad the skin_unlock report is still expected, but no level_finish.
       t.ads.rewardedReady = false;
       t.showPopup();
       t.popup().rewardclaim();
     },
     {rewarded("video_ads_available", "skinpopup", "not_available"), offer("skin_unlock", "new_skin")}},
    {"randombutton of the shop",
     [](CatalogueTest& t) { t.get<shopselection>("HUD/shop").randombutton(); },
     {offer("skin_unlock", "new_skin")}},
    {"randombutton without enough gems",
     [](CatalogueTest& t) {
       t.saved.writeInt("gem", 249);
       t.get<shopselection>("HUD/shop").randombutton();
     },
     {}},
    {"give100gem",
     [](CatalogueTest& t) {
       t.ui().give100gem();
       t.grantReward();
     },
     join({rewardShown("shop100gem"),
           {offer("extragem", "extragem"), rewarded("video_ads_watch", "shop100gem", "watched")}})},
    {"give100gem with no ad loaded",
     [](CatalogueTest& t) {
       t.ads.rewardedReady = false;
       t.ui().give100gem();
     },
     {rewarded("video_ads_available", "shop100gem", "not_available"), offer("extragem", "extragem")}},
    {"give100gem while the ad SDK is down",
     [](CatalogueTest& t) {
       // Unlike an ad that is merely not loaded, this leaves no "not_available" report either.
       t.ads.initialized = false;
       t.ui().give100gem();
     },
     {offer("extragem", "extragem")}},
    {"extrawheel",
     [](CatalogueTest& t) {
       t.ui().extrawheel();
       t.grantReward();
     },
     join({rewardShown("extrawheel"), {rewarded("video_ads_watch", "extrawheel", "watched")}})},
    {"extrawheel refused then give100gem",
     [](CatalogueTest& t) {
       t.ads.rewardedReady = false;
       t.ui().extrawheel();
       // The refused wheel must leave nothing pending: the reward granted below belongs to
       // shop100gem alone.
       t.ads.rewardedReady = true;
       t.ui().give100gem();
       t.grantReward();
     },
     join({{rewarded("video_ads_available", "extrawheel", "not_available")},
           rewardShown("shop100gem"),
           {offer("extragem", "extragem"), rewarded("video_ads_watch", "shop100gem", "watched")}})},
    {"the banner loaded",
     [](CatalogueTest& t) { t.ads.bannerLoaded(); },
     {ad("video_ads_watch", "banner", "bottom", "watched")}},
};

TEST_P(CatalogueTest, EveryReportMatchesTheCatalogue) {
  const Case& c = GetParam();
  // Set before openLevel, which builds the scene from these settings.
  scene.payoutShown = c.payoutShownAtLoad;
  openLevel(kIndex);
  c.drive(*this);
  // The whole recording is compared, including anything sent while the level opens, so opening
  // must send nothing by itself.
  EXPECT_EQ(lines(analytics.events(), c.expected), lines(c.expected));
}

// GoogleTest accepts only letters, digits and underscores in a name and requires names to be
// unique. "give100gem with no ad loaded" becomes "Give100gemWithNoAdLoaded"; two senders that
// differ only in spaces or capitals after them would clash.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool upper = true;
  for (const char ch : std::string(info.param.sender)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Senders, CatalogueTest, ::testing::ValuesIn(kCatalogue), caseName);

}  // namespace
}  // namespace axle::test
