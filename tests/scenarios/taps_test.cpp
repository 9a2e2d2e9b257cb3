// Taps through `axle sim` act like a finger on the screen: on the real level, a tap on START
// starts the race and a tap beside it does nothing; on a small scene with a popup over a
// button, the popup takes the taps and `press` of the covered button fails with one line.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

int reportsOf(const std::vector<nlohmann::json>& events, std::string_view name) {
  int n = 0;
  for (const auto& e : events) n += e["event"] == name;
  return n;
}

TEST(TapScenario, ATapOnStartsCentreStartsTheRaceAndOneBesideItDoesNothing) {
  Scenario s;
  // START is 560 x 170 centred at (540, 1420.8).
  auto run = s.sim("tap 540 700\ntap 845 1420\nwait 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reportsOf(s.events(), "level_start"), 0);
  EXPECT_TRUE((*object(s.state(), "HUD/start"))["active"].get<bool>());

  run = s.sim("tap 540 1420\nwait 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reportsOf(s.events(), "level_start"), 1);
  EXPECT_FALSE((*object(s.state(), "HUD/start"))["active"].get<bool>());
}

TEST(TapScenario, PointerCommandsReachButtonsAsTheMouseDoes) {
  Scenario s;
  const auto run = s.sim("pointer down 540 1420\nwait 0.05\npointer up\nwait 0.05\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(reportsOf(s.events(), "level_start"), 1);
}

// A scene with a button "Next" (loads scene 1) under a popup; with `okButton` the popup has a
// button "Ok" of its own (loads scene 2).
std::string popupScene(bool okButton) {
  std::string ok;
  if (okButton)
    ok = R"(, "children": [ { "name": "Ok", "components": [
          { "type": "UiImage", "fields": { "anchor": [0.5, 0.85], "size": [400, 160], "color": [0.9, 0.5, 0.1, 1] } },
          { "type": "UiButton", "fields": { "anchor": [0.5, 0.85], "size": [400, 160],
            "target": "ToTwo#DemoSceneSwitch", "operation": "switchnow" } } ] } ])";
  return R"({ "objects": [
    { "name": "ToOne", "components": [ { "type": "DemoSceneSwitch", "fields": { "after": 0, "next": 1 } } ] },
    { "name": "ToTwo", "components": [ { "type": "DemoSceneSwitch", "fields": { "after": 0, "next": 2 } } ] },
    { "name": "Canvas", "children": [
      { "name": "Next", "components": [
        { "type": "UiImage", "fields": { "anchor": [0.5, 0.85], "size": [400, 160], "color": [0.1, 0.5, 0.9, 1] } },
        { "type": "UiButton", "fields": { "anchor": [0.5, 0.85], "size": [400, 160],
          "target": "ToOne#DemoSceneSwitch", "operation": "switchnow" } } ] },
      { "name": "Popup", "components": [
        { "type": "UiImage", "fields": { "size": [900, 1400], "color": [0.1, 0.1, 0.2, 0.95] } } ])" +
         ok + R"( } ] } ] })";
}

struct PopupLevels {
  explicit PopupLevels(bool okButton) {
    writeText(dir / "build.json", R"({ "scenes": ["popup.json", "empty.json", "empty.json"] })");
    writeText(dir / "popup.json", popupScene(okButton));
    writeText(dir / "empty.json", R"({ "objects": [] })");
  }
  TempDir dir;
};

TEST(TapScenario, APopupTakesTapsOverTheButtonUnderIt) {
  PopupLevels levels(true);
  Scenario s(levels.dir.path());
  // Next's centre (540, 1632) is on the popup but beside Ok (540, 1450): nothing is pressed.
  auto run = s.sim("tap 540 1632\nwait 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(s.state()["scene"], 0);
  EXPECT_EQ(reportsOf(s.events(), "demo_switch"), 0);

  run = s.sim("tap 540 1450\nuntil scene 2 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // `press switchnow` finds the one of the two bound buttons that a finger can reach.
  run = s.sim("press switchnow\nuntil scene 2 0.1\n");
  ASSERT_EQ(run.status, 0) << run.err;
}

TEST(TapScenario, PressOfACoveredButtonFailsNamingWhatIsOnTop) {
  PopupLevels levels(false);
  Scenario s(levels.dir.path());
  const auto run = s.sim("wait 0.1\npress switchnow\n");
  EXPECT_NE(run.status, 0);
  const std::string script = (s.dir() / "script1.txt").string();
  EXPECT_EQ(run.errLines(),
            std::vector<std::string>{script + ":2: press switchnow: the button \"Canvas/Next\" at "
                                              "(540, 1632) is covered by UiImage on \"Canvas/Popup\""});
  EXPECT_EQ(reportsOf(s.events(), "demo_switch"), 0);
}

}  // namespace
}  // namespace axle::test
