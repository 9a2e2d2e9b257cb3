// The end of a won level through `axle sim`: the payout's buttons, its flight and the move to
// the next level with the store and the reports it leaves.
//
// PayoutScenario races the real levels to the level-complete panel and presses its buttons.
// WonLevelScenario plays level 1 of the real levels from the START tap to the next scene.
#include <gtest/gtest.h>

#include <utility>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

using nlohmann::json;

const json* lastEvent(const std::vector<json>& events, std::string_view name) {
  const json* found = nullptr;
  for (const json& e : events)
    if (e["event"] == name) found = &e;
  return found;
}

// The events of a run other than the ad placements' own ones.
std::vector<std::string> gameEvents(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (const json& e : events) {
    const std::string name = e["event"];
    if (!name.starts_with("video_ads_")) out.push_back(name);
  }
  return out;
}

void expectWonLevelFinish(const json& e, int index, int count) {
  const json& p = e["params"];
  EXPECT_EQ(p["level_number"], index + 1);
  EXPECT_EQ(p["progress"], index);
  EXPECT_EQ(p["level_count"], count);
  EXPECT_EQ(p["result"], "win");
  EXPECT_EQ(p["continue"], 0);
  EXPECT_TRUE(p["time"].is_number_float()) << p.dump();
}

int chestGems(const json& state) {
  return fieldsAt(state, "endbonus/chestepic", "openchestcoin")["gem"].get<int>();
}

// The store after a fresh install's first won level: `next` stored, the chest's gems banked on
// the starting 20, one finished level and a tenth of the progress.
void expectFirstWinStored(const json& stored, int next, int gems) {
  EXPECT_EQ(stored["currentlevel"], next);
  EXPECT_EQ(stored["gem"], 20 + gems);
  EXPECT_EQ(stored["levelcount"], 1);
  EXPECT_NEAR(stored["progression"].get<double>(), 0.1, 1e-6);
}

// The collect and three-times buttons are the level-complete panel's children 4 and 3; the
// chest shows them when the end bonus ends.
constexpr const char* kCollect = "levelcanvas/levelcomp/collect";
constexpr const char* kTriple = "levelcanvas/levelcomp/triple";

// The race of level `number` (the stored one) from START to the shown panel, steered by the
// level's careful drive (levels/tests/drives/NN.txt).
std::string raceToThePanel(int number = 1) {
  const std::string name = (number < 10 ? "0" : "") + std::to_string(number) + ".txt";
  return readText(repoLevels() / "tests" / "drives" / name) + "until active collect 180\nwait 0.5\n";
}

class PayoutScenario : public ScenarioTest {
 protected:
  // Here a failed run stops the test.
  void run(std::string_view script) {
    const RunResult r = s.sim(script);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string dumpTo(const char* name) const { return "dump " + (s.dir() / name).string() + "\n"; }
  void payThroughTheAdFromLevelTwo(const std::string& presses, int times);
};

TEST_F(PayoutScenario, ThePrefabsPassTheLevelsCheck) {
  const RunResult r = s.run({"levels", "check", "--levels", s.levels().string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // One pair of payout buttons: the panel's own, bound to the HUD's payout.
  run("wait 0.1\n");
  const json state = s.state();
  const json& payout = (*component(state, "HUD/diamonds", "diamonds"))["fields"];
  EXPECT_EQ(payout["nothanksgem"], kCollect);
  EXPECT_EQ(payout["gemreward"], kTriple);
  for (const auto& [path, operation] :
       {std::pair{kCollect, "gemanim"}, std::pair{kTriple, "gemanimreward"}}) {
    const json* button = component(state, path, "UiButton");
    ASSERT_NE(button, nullptr) << path;
    EXPECT_EQ((*button)["operation"], operation);
    EXPECT_EQ((*button)["fields"]["target"], "HUD/diamonds") << path;
  }
  int bound = 0;
  for (const json& o : state["objects"])
    for (const json& c : o["components"])
      bound += c["type"] == "UiButton" &&
               (c.value("operation", "") == "gemanim" || c.value("operation", "") == "gemanimreward");
  EXPECT_EQ(bound, 2);
}

TEST_F(PayoutScenario, CollectFliesTheIconsAndMovesFromLevelOneToTwoWithoutAnInterstitial) {
  run(raceToThePanel() + dumpTo("panel.json") + "press gemanim\n" + dumpTo("paying.json") +
      "until scene 1 5\nwait 0.5\n");
  const json paying = dumped("paying.json");
  EXPECT_TRUE(activeAt(paying, "HUD/diamonds"));
  EXPECT_FALSE((*component(paying, kCollect, "UiButton"))["enabled"].get<bool>());
  EXPECT_TRUE((*component(paying, kTriple, "UiButton"))["enabled"].get<bool>());
  const int gems = chestGems(dumped("panel.json"));
  EXPECT_GT(gems, 0);

  const json stored = s.settings();
  EXPECT_EQ(stored["currentlevel"], 1);
  EXPECT_EQ(stored["levelcount"], 1);
  EXPECT_EQ(stored["gem"], 20 + gems);
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), (std::vector<std::string>{"level_start", "level_finish"}));
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 0, 1);
  EXPECT_EQ(lastEvent(events, "video_ads_available"), nullptr);
  EXPECT_FALSE(activeAt(s.state(), "HUD/diamonds"));  // the next level's payout
}

// The x3 button stays on top of the payout's shade: pressed while the icons fly, it pays too,
// and the level still moves on once.
TEST_F(PayoutScenario, CollectThenThreeTimesBeforeTheIconsLandPaysBoth) {
  run(raceToThePanel() + dumpTo("panel.json") +
      "press gemanim\nwait 0.05\nads rewarded complete\npress gemanimreward\nuntil scene 1 20\nwait 0.5\n");
  const json stored = s.settings();
  EXPECT_EQ(stored["gem"], 20 + 4 * chestGems(dumped("panel.json")));
  EXPECT_EQ(stored["currentlevel"], 1);
  EXPECT_EQ(stored["levelcount"], 1);
  EXPECT_EQ(gameEvents(s.events()), (std::vector<std::string>{"level_start", "level_finish"}));
}

// Interstitial events of a run, as "placement result".
std::vector<std::string> interstitials(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (const json& e : events)
    if (e["params"].value("ad_type", "") == "interstitial")
      out.push_back(e["event"].get<std::string>() + " " + e["params"]["placement"].get<std::string>() + " " +
                    e["params"]["result"].get<std::string>());
  return out;
}

TEST_F(PayoutScenario, CollectFromLevelTwoShowsAnAdNextlevelInterstitial) {
  storeInt("currentlevel", 1);
  // More than 20 s after the placement's creation, so the interstitial's own gate allows one.
  run("until scene 1 2\nwait 8\n" + raceToThePanel(2) + "press gemanim\nuntil scene 2 5\nwait 0.5\n");
  EXPECT_EQ(s.settings()["currentlevel"], 2);
  const std::vector<json> events = s.events();
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 1, 1);
  EXPECT_EQ(interstitials(events), (std::vector<std::string>{"video_ads_available ad-nextlevel success",
                                                             "video_ads_started ad-nextlevel start",
                                                             "video_ads_watch ad-nextlevel watched"}));
}

// Level 2's payout from its panel through `presses`, on to level 3: `times` the chest's gems
// banked on the starting 20, the rewarded ad watched and no interstitial asked for.
void PayoutScenario::payThroughTheAdFromLevelTwo(const std::string& presses, int times) {
  storeInt("currentlevel", 1);
  run("until scene 1 2\nwait 8\n" + raceToThePanel(2) + dumpTo("panel.json") + presses +
      "until scene 2 10\nwait 0.5\n");
  const json stored = s.settings();
  EXPECT_EQ(stored["currentlevel"], 2);
  EXPECT_EQ(stored["gem"], 20 + times * chestGems(dumped("panel.json")));
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), (std::vector<std::string>{"level_start", "level_finish"}));
  const json* watched = lastEvent(events, "video_ads_watch");
  ASSERT_NE(watched, nullptr);
  EXPECT_EQ(watched->at("params")["placement"], "GemMultiply");
  EXPECT_EQ(interstitials(events), std::vector<std::string>{});
}

// The icons land well within 15 s of the reward, which keeps the next-level interstitial away.
TEST_F(PayoutScenario, ThreeTimesFromLevelTwoPaysThroughTheAdAndShowsNoInterstitial) {
  payThroughTheAdFromLevelTwo("press gemanimreward\n", 3);
}

// The rewarded ad pauses the game, as on a phone: x3 pressed a second after COLLECT, while the
// icons still fly, pays on top once the ad (at its real length) closes, and the move to level 3
// asks for no interstitial while the rewarded ad is up.
TEST_F(PayoutScenario, CollectThenThreeTimesASecondLaterPaysBothAndAsksNoInterstitial) {
  payThroughTheAdFromLevelTwo("press gemanim\nwait 1\nads rewarded complete\npress gemanimreward\n", 4);
}

TEST_F(PayoutScenario, ThePopupIsHiddenUntilTheChestShowsIt) {
  run("wait 0.5\n");
  EXPECT_FALSE(activeAt(s.state(), "rewardcamera/rewardpopup"));
}

// A whole won level of the real level files: START, the race, the end bonus into the chest,
// collect, and the next scene, with the store and every report.
TEST(WonLevelScenario, LevelOneFromTheStartTapToTheNextScene) {
  Scenario s;
  const std::string before = (s.dir() / "chest.json").string();
  // Level 1's careful drive (levels/tests/drives/01.txt) takes the car through its gates.
  const std::string drive = readText(repoLevels() / "tests" / "drives" / "01.txt");
  const RunResult r = s.sim(drive + "until active collect 180\nwait 1\ndump " + before +
                            "\npress gemanim\nuntil scene 1 10\nwait 0.5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const int gems = chestGems(Scenario::readJson(before));
  EXPECT_GT(gems, 0);

  expectFirstWinStored(s.settings(), 1, gems);
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), (std::vector<std::string>{"level_start", "level_finish"}));
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 0, 1);
  for (const json& e : events) EXPECT_NE(e["params"].value("ad_type", ""), "interstitial") << e.dump();
  EXPECT_EQ(s.state()["scene"], 1);
}

// A won reward level (level 3, with every skin locked) ends in the skin offer; declining or
// claiming it through a watched ad banks the chest's gems once and moves on to level 4, where
// the claimed skin is the car.
struct RewardEnd {
  const char* name;
  const char* answer;  // the script lines that answer the offer
  bool claimed;
  std::vector<std::string> events;
};

void PrintTo(const RewardEnd& e, std::ostream* os) { *os << e.name; }

class RewardLevelEnd : public ::testing::TestWithParam<RewardEnd> {};

TEST_P(RewardLevelEnd, BanksTheGemsOnceAndOpensLevelFour) {
  const RewardEnd& end = GetParam();
  Scenario s;
  ASSERT_EQ(s.store({"set", "currentlevel", "2"}).status, 0);
  const std::string offer = (s.dir() / "offer.json").string();
  const RunResult r = s.sim("wait 0.5\npress startgame\nuntil active rewardpopup 180\nwait 1\ndump " + offer +
                            "\n" + end.answer + "until scene 3 40\nwait 0.5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const json shown = Scenario::readJson(offer);
  EXPECT_TRUE(activeAt(shown, "rewardcamera/showcases/showcase_yellowch"));
  const int gems = chestGems(shown);
  EXPECT_GT(gems, 0);

  const json stored = s.settings();
  expectFirstWinStored(stored, 3, gems);
  EXPECT_EQ(stored.value("yellowch", 0), end.claimed ? 1 : 0);
  EXPECT_EQ(stored.value("selection", 0), end.claimed ? 1 : 0);
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), end.events);
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 2, 1);
  const json state = s.state();
  EXPECT_EQ(state["scene"], 3);
  EXPECT_TRUE(activeAt(state, end.claimed ? "MainCar/car1" : "MainCar/car0"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RewardLevelEnd,
    ::testing::Values(RewardEnd{"Declined", "press nothanks\n", false, {"level_start", "level_finish"}},
                      RewardEnd{"ClaimedThroughAWatchedAd",
                                "ads rewarded complete\npress rewardclaim\n",
                                true,
                                {"level_start", "skin_unlock", "level_finish"}}),
    [](const ::testing::TestParamInfo<RewardEnd>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace axle::test
