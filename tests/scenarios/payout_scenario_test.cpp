// The end of a won level through `axle sim`: the payout's buttons, its flight and the move to
// the next level with the store and the reports it leaves.
//
// PayoutScenario runs on a small levels folder of the real prefabs with the payout's buttons
// and the reward popup placed as the finish chest's panels place them, pressed directly.
// WonLevelScenario plays level 1 of the real levels from the START tap; it needs the finish,
// the end bonus and the chest in the level files and skips while they are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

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

// Three level scenes of the real prefabs, the payout's buttons under "levelcomp" and the popup
// as child 0 of "rewardcamera".
class PayoutLevels {
 public:
  PayoutLevels() {
    std::filesystem::copy(repoLevels() / "prefabs", dir_ / "prefabs",
                          std::filesystem::copy_options::recursive);
    json showcases = json::array();
    for (int k = 0; k < 7; ++k)
      showcases.push_back({{"name", "showcase" + std::to_string(k)}, {"active", false}});
    const json buttons = {{"nothanksgem", "levelcomp/payoutbuttons/collect"},
                          {"gemreward", "levelcomp/payoutbuttons/triple"}};
    json objects = json::array();
    for (const char* placement : {"initializeAds", "BannerManager", "InterstitialManager", "RewardManager"})
      objects.push_back({{"name", placement}, {"components", {{{"type", placement}}}}});
    objects.push_back({{"prefab", "prefabs/main_camera.json"}});
    objects.push_back({{"prefab", "prefabs/main_car.json"}});
    objects.push_back({{"prefab", "prefabs/hud.json"},
                       {"overrides", {{"diamonds", {{"components", {{"diamonds", buttons}}}}}}}});
    objects.push_back({{"name", "levelcomp"}, {"children", {{{"prefab", "prefabs/payout_buttons.json"}}}}});
    objects.push_back(
        {{"name", "rewardcamera"},
         {"components", {{{"type", "Camera"}, {"enabled", false}}}},
         {"children",
          {{{"prefab", "prefabs/reward_popup.json"}}, {{"name", "showcases"}, {"children", showcases}}}}});
    json scenes = json::array();
    for (int i = 0; i < 3; ++i) {
      const std::string name = "level" + std::to_string(i) + ".json";
      writeText(dir_ / name, json{{"objects", objects}}.dump(1));
      scenes.push_back(name);
    }
    writeText(dir_ / "build.json", json{{"scenes", scenes}}.dump());
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

class PayoutScenario : public ::testing::Test {
 protected:
  PayoutScenario() : s(levels.path()) {}
  void storeInt(const std::string& key, int value) {
    const RunResult r = s.store({"set", key, std::to_string(value)});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void run(std::string_view script) {
    const RunResult r = s.sim(script);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  PayoutLevels levels;
  Scenario s;
};

TEST_F(PayoutScenario, ThePrefabsPassTheLevelsCheck) {
  const RunResult r = s.run({"levels", "check", "--levels", levels.path().string()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(PayoutScenario, CollectFliesTheIconsAndMovesFromLevelOneToTwoWithoutAnInterstitial) {
  run("wait 21\npress gemanim\ndump " + (s.dir() / "paying.json").string() + "\nuntil scene 1 5\nwait 0.5\n");
  const json paying = Scenario::readJson(s.dir() / "paying.json");
  EXPECT_TRUE((*object(paying, "HUD/diamonds"))["active"].get<bool>());
  EXPECT_FALSE((*component(paying, "levelcomp/payoutbuttons/collect", "UiButton"))["enabled"].get<bool>());

  const json stored = s.settings();
  EXPECT_EQ(stored["currentlevel"], 1);
  EXPECT_EQ(stored["levelcount"], 1);
  EXPECT_EQ(stored["gem"], 20);  // no chest in these levels: nothing to bank
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), std::vector<std::string>{"level_finish"});
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 0, 1);
  EXPECT_EQ(lastEvent(events, "video_ads_available"), nullptr);
  EXPECT_FALSE((*object(s.state(), "HUD/diamonds"))["active"].get<bool>());  // the next level's payout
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
  run("until scene 1 2\nwait 21\npress gemanim\nuntil scene 2 5\nwait 0.5\n");
  EXPECT_EQ(s.settings()["currentlevel"], 2);
  const std::vector<json> events = s.events();
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 1, 1);
  EXPECT_EQ(interstitials(events), (std::vector<std::string>{"video_ads_available ad-nextlevel success",
                                                             "video_ads_started ad-nextlevel start",
                                                             "video_ads_watch ad-nextlevel watched"}));
}

// The icons land well within 15 s of the reward, which keeps the next-level interstitial away.
TEST_F(PayoutScenario, ThreeTimesFromLevelTwoPaysThroughTheAdAndShowsNoInterstitial) {
  storeInt("currentlevel", 1);
  run("until scene 1 2\nwait 21\npress gemanimreward\nuntil scene 2 10\nwait 0.5\n");
  EXPECT_EQ(s.settings()["currentlevel"], 2);
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), std::vector<std::string>{"level_finish"});
  const json* watched = lastEvent(events, "video_ads_watch");
  ASSERT_NE(watched, nullptr);
  EXPECT_EQ(watched->at("params")["placement"], "GemMultiply");
  EXPECT_EQ(interstitials(events), std::vector<std::string>{});
}

TEST_F(PayoutScenario, ThePopupIsHiddenUntilTheChestShowsIt) {
  run("wait 0.5\n");
  EXPECT_FALSE((*object(s.state(), "rewardcamera/popup"))["active"].get<bool>());
}

// A whole won level of the real level files: START, the race, the end bonus into the chest,
// collect, and the next scene, with the store and every report.
TEST(WonLevelScenario, LevelOneFromTheStartTapToTheNextScene) {
  Scenario s;
  const std::string before = (s.dir() / "chest.json").string();
  const RunResult probe = s.sim("wait 0.2\n");
  ASSERT_EQ(probe.status, 0) << probe.err;
  if (!object(s.state(), "chestepic")) GTEST_SKIP() << "the level files have no finish chest yet";

  // Level 1's careful drive (levels/tests/drives/01.txt) takes the car through its gates.
  const std::string drive = readText(repoLevels() / "tests" / "drives" / "01.txt");
  const RunResult r = s.sim(drive + "until active collect 180\nwait 1\ndump " + before +
                            "\npress gemanim\nuntil scene 1 10\nwait 0.5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const json chest = Scenario::readJson(before);
  const int gems = (*component(chest, "chestepic", "openchestcoin"))["fields"]["gem"];
  EXPECT_GT(gems, 0);

  const json stored = s.settings();
  EXPECT_EQ(stored["currentlevel"], 1);
  EXPECT_EQ(stored["gem"], 20 + gems);
  EXPECT_EQ(stored["levelcount"], 1);
  EXPECT_NEAR(stored["progression"].get<double>(), 0.1, 1e-6);
  const std::vector<json> events = s.events();
  EXPECT_EQ(gameEvents(events), (std::vector<std::string>{"level_start", "level_finish"}));
  expectWonLevelFinish(*lastEvent(events, "level_finish"), 0, 1);
  for (const json& e : events) EXPECT_NE(e["params"].value("ad_type", ""), "interstitial") << e.dump();
  EXPECT_EQ(s.state()["scene"], 1);
}

}  // namespace
}  // namespace axle::test
