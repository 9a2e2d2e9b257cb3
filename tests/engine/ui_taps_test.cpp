// Taps on UI buttons through the engine's frame: which element is on top takes the tap, and
// the press runs the button's bound operation in the frame the pointer goes down.
#include "engine/ui_taps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

using Presses = std::vector<std::string>;

// A button centred at `offset` from the canvas centre (or its parent's), 400 x 200.
UiButton& addButton(SceneObject& o, Presses& log, Vec2 offset = {}) {
  auto& b = o.addComponent<UiButton>();
  b.offset = offset;
  b.size = {400, 200};
  b.color = {0.2f, 0.6f, 1, 1};
  b.bind([&log, name = o.name()] { log.push_back(name); });
  return b;
}

UiImage& addImage(SceneObject& o, Vec2 size, float alpha) {
  auto& image = o.addComponent<UiImage>();
  image.size = size;
  image.color = {0, 0, 0, alpha};
  return image;
}

struct TapCase {
  const char* name;
  std::function<void(World&, Presses&)> build;
  Vec2 tap;
  Presses expected;
  const char* top;  // the object on top at the tapped point, "" for none
};

const Vec2 kCentre{540, 960};
const Vec2 kFullCanvas{1080, 1920};

std::vector<TapCase> tapCases() {
  return {
      {"inside_enabled_button",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       kCentre,
       {"start"},
       "start"},
      {"edge_of_button_counts",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       {340, 860},
       {"start"},
       "start"},
      {"outside_every_button",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       {100, 100},
       {},
       ""},
      {"disabled_button_does_nothing",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log).setEnabled(false); },
       kCentre,
       {},
       "start"},
      {"button_under_inactive_parent",
       [](World& w, Presses& log) {
         auto& panel = w.createObject("panel");
         addButton(panel.addChild("start"), log);
         panel.setActive(false);
       },
       kCentre,
       {},
       ""},
      {"opaque_panel_drawn_over_shields",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         addImage(w.createObject("popup"), kFullCanvas, 0.8f);
       },
       kCentre,
       {},
       "popup"},
      {"panel_drawn_under_does_not",
       [](World& w, Presses& log) {
         addImage(w.createObject("background"), kFullCanvas, 1);
         addButton(w.createObject("start"), log);
       },
       kCentre,
       {"start"},
       "start"},
      {"transparent_image_lets_through",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         addImage(w.createObject("glass"), kFullCanvas, 0);
       },
       kCentre,
       {"start"},
       "start"},
      {"disabled_image_is_not_there",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         addImage(w.createObject("popup"), kFullCanvas, 1).setEnabled(false);
       },
       kCentre,
       {"start"},
       "start"},
      {"text_over_button_lets_through",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         w.createObject("caption").addComponent<UiText>().size = kFullCanvas;
       },
       kCentre,
       {"start"},
       "start"},
      {"icon_inside_button_presses_it",
       [](World& w, Presses& log) {
         auto& start = w.createObject("start");
         addButton(start, log);
         addImage(start.addChild("icon"), {100, 100}, 1);
       },
       kCentre,
       {"start"},
       "start/icon"},
      {"later_button_is_on_top",
       [](World& w, Presses& log) {
         addButton(w.createObject("under"), log);
         addButton(w.createObject("over"), log, {100, 0});
       },
       {640, 960},
       {"over"},
       "over"},
      {"disabled_button_on_top_takes_the_tap",
       [](World& w, Presses& log) {
         addButton(w.createObject("under"), log);
         addButton(w.createObject("over"), log).setEnabled(false);
       },
       kCentre,
       {},
       "over"},
      {"clear_enabled_button_over_its_image",
       [](World& w, Presses& log) {
         auto& start = w.createObject("start");
         addImage(start, {400, 200}, 1);
         addButton(start, log).color = {0, 0, 0, 0};
       },
       kCentre,
       {"start"},
       "start"},
      {"clear_disabled_button_is_not_there",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         auto& lose = addButton(w.createObject("lose"), log);
         lose.size = kFullCanvas;
         lose.color = lose.disabledColor = {0, 0, 0, 0};
         lose.setEnabled(false);
       },
       kCentre,
       {"start"},
       "start"},
      {"button_placed_inside_its_panel",
       [](World& w, Presses& log) {
         auto& panel = w.createObject("panel");
         auto& frame = addImage(panel, {600, 600}, 0);
         frame.anchor = {0, 0};  // panel centred on the canvas' top-left corner
         addButton(panel.addChild("inner"), log, {0, 200});
       },
       {0, 200},
       {"inner"},
       "panel/inner"},
  };
}

// Each case through a running engine: the scripted pointer goes down at the point for a frame,
// is held for a frame and goes up; only the frame it went down in presses.
class TapOnUi : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapOnUi, PressesTheButtonDrawnOnTopOrNothing) {
  const TapCase& c = GetParam();
  Presses log;
  test::CodeScenes scenes;
  scenes.add([&](World& w) { c.build(w, log); });
  Engine engine;
  ScriptedPointer pointer;
  engine.setSceneProvider(&scenes);
  engine.setPointerSource(&pointer);
  engine.start(0);
  engine.runFrame();
  ASSERT_TRUE(log.empty());

  const UiHit hit = uiHitAt(engine.world(), c.tap);
  EXPECT_EQ(hit.top ? hit.top->object().path() : "", c.top);

  pointer.down(c.tap);
  engine.runFrame();
  EXPECT_EQ(log, c.expected) << "pressed in the frame the pointer went down";
  engine.runFrame();
  pointer.up();
  engine.runFrames(2);
  EXPECT_EQ(log, c.expected) << "holding or releasing presses nothing more";
}

INSTANTIATE_TEST_SUITE_P(Scenes, TapOnUi, ::testing::ValuesIn(tapCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// A press that opens a panel acts at once: the frame's own hooks already see it, and the next
// tap meets the panel's button.
TEST(TapInTheFrame, ThePressRunsBeforeTheFramesHooks) {
  test::CodeScenes scenes;
  Presses log;
  SceneObject* panel = nullptr;
  scenes.add([&](World& w) {
    auto& open = addButton(w.createObject("open"), log);
    panel = &w.createObject("panel");
    addImage(*panel, kFullCanvas, 1);
    addButton(panel->addChild("close"), log);
    panel->setActive(false);
    open.bind([&] {
      log.push_back("open");
      panel->setActive(true);
    });
  });
  Engine engine;
  ScriptedPointer pointer;
  engine.setSceneProvider(&scenes);
  engine.setPointerSource(&pointer);
  engine.start(0);
  engine.runFrame();
  pointer.down(kCentre);
  engine.runFrame();
  EXPECT_EQ(log, Presses{"open"});
  EXPECT_TRUE(panel->activeInHierarchy());
  pointer.up();
  engine.runFrame();
  pointer.down(kCentre);
  engine.runFrame();
  EXPECT_EQ(log, (Presses{"open", "close"}));
}

// While something covers the game (a full-screen ad) the game sees the pointer up, a hold that
// met the cover stays hidden until it is released, and a tap on the cover presses nothing.
struct CoveredGame : ::testing::Test {
  test::CodeScenes scenes;
  Presses log;
  Engine engine;
  ScriptedPointer pointer;
  bool covered = false;

  CoveredGame() {
    scenes.add([this](World& w) { addButton(w.createObject("start"), log); });
    engine.setSceneProvider(&scenes);
    engine.setPointerSource(&pointer);
    engine.setCover([this] { return covered; });
    engine.start(0);
    engine.runFrame();
  }
  std::string frame() {
    engine.runFrame();
    const Pointer& p = engine.pointer();
    return std::string(p.pressed ? "P" : "-") + (p.held ? "H" : "-") + (p.released ? "R" : "-");
  }
};

TEST_F(CoveredGame, SeesTheFingerLiftAndNotTheHoldThatMetTheCover) {
  pointer.down({10, 10});
  EXPECT_EQ(frame(), "PH-");
  covered = true;  // an ad comes up under the finger
  EXPECT_EQ(frame(), "--R");
  covered = false;  // the ad went, the same hold goes on: still hidden
  EXPECT_EQ(frame(), "---");
  pointer.up();
  EXPECT_EQ(frame(), "---");
  pointer.down(kCentre);  // a new touch reaches the game again, and the button
  EXPECT_EQ(frame(), "PH-");
  EXPECT_EQ(log, Presses{"start"});
}

TEST_F(CoveredGame, ATapOnTheCoverNeverReachesTheGame) {
  covered = true;
  pointer.down(kCentre);
  EXPECT_EQ(frame(), "---");
  covered = false;
  pointer.up();
  EXPECT_EQ(frame(), "---");
  EXPECT_TRUE(log.empty());
}

TEST(DescribeUi, NamesTypeStateAndPath) {
  World world;
  auto& hud = world.createObject("hud");
  auto& image = addImage(hud.addChild("popup"), kFullCanvas, 1);
  EXPECT_EQ(describeUi(image), "UiImage on \"hud/popup\"");
  image.setEnabled(false);
  EXPECT_EQ(describeUi(image), "disabled UiImage on \"hud/popup\"");
}

}  // namespace
}  // namespace axle
