// Taps on UI buttons: which element is on top takes the tap, and the press runs the button's
// bound operation the way a script's `press` does.
#include "render/button_clicks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "render/mouse_pointer.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

using Presses = std::vector<std::string>;

// A button centred at `offset` from the canvas centre (or its parent's), 400 x 200.
UiButton& addButton(SceneObject& o, Presses& log, Vec2 offset = {}) {
  // The bound operation holds a reference to `log`, so the log must outlive every press, but its
  // own copy of the object's name. An entry in the log therefore tells which button ran, even when
  // several share one log.
  auto& b = o.addComponent<UiButton>();
  b.offset = offset;
  b.size = {400, 200};
  b.color = {0.2f, 0.6f, 1, 1};
  b.bind([&log, name = o.name()] { log.push_back(name); });
  return b;
}

// Black at the given alpha. The alpha decides whether the image stops taps: the cases below expect
// 0.8 to shield what lies under it and 0 to let the tap through.
UiImage& addImage(SceneObject& o, Vec2 size, float alpha) {
  auto& image = o.addComponent<UiImage>();
  image.size = size;
  image.color = {0, 0, 0, alpha};
  return image;
}

// One scene and one tap. `build` fills an empty world, `tap` is in canvas units, and `expected`
// lists the names of the pressed buttons in order; an empty list means that nothing may run.
// `name` becomes part of the gtest name, so it must be unique and hold only letters, digits and
// underscores.
struct TapCase {
  const char* name;
  std::function<void(World&, Presses&)> build;
  Vec2 tap;
  Presses expected;
};

const Vec2 kCentre{540, 960};
const Vec2 kFullCanvas{1080, 1920};

std::vector<TapCase> tapCases() {
  return {
      {"inside_enabled_button",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       kCentre,
       {"start"}},
      {"edge_of_button_counts",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       {340, 860},
       {"start"}},
      {"outside_every_button",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log); },
       {100, 100},
       {}},
      {"disabled_button_does_nothing",
       [](World& w, Presses& log) { addButton(w.createObject("start"), log).setEnabled(false); },
       kCentre,
       {}},
      {"button_under_inactive_parent",
       [](World& w, Presses& log) {
         // The button itself stays enabled here; only its parent is switched off, and that alone
         // must keep the tap from it.
         auto& panel = w.createObject("panel");
         addButton(panel.addChild("start"), log);
         panel.setActive(false);
       },
       kCentre,
       {}},
      {"opaque_panel_drawn_over_shields",
       [](World& w, Presses& log) {
         // Creation order is drawing order among these objects: the popup comes second, so it lies
         // over the button and takes the tap, although it has no operation to run.
         addButton(w.createObject("start"), log);
         addImage(w.createObject("popup"), kFullCanvas, 0.8f);
       },
       kCentre,
       {}},
      {"panel_drawn_under_does_not",
       [](World& w, Presses& log) {
         addImage(w.createObject("background"), kFullCanvas, 1);
         addButton(w.createObject("start"), log);
       },
       kCentre,
       {"start"}},
      {"transparent_image_lets_through",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         addImage(w.createObject("glass"), kFullCanvas, 0);
       },
       kCentre,
       {"start"}},
      {"disabled_image_is_not_there",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         addImage(w.createObject("popup"), kFullCanvas, 1).setEnabled(false);
       },
       kCentre,
       {"start"}},
      {"text_over_button_lets_through",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         w.createObject("caption").addComponent<UiText>().size = kFullCanvas;
       },
       kCentre,
       {"start"}},
      {"icon_inside_button_presses_it",
       [](World& w, Presses& log) {
         // The icon lies over the middle of the button and is hit first. It has no button of its
         // own, so the press goes to the button on its parent.
         auto& start = w.createObject("start");
         addButton(start, log);
         addImage(start.addChild("icon"), {100, 100}, 1);
       },
       kCentre,
       {"start"}},
      {"later_button_is_on_top",
       [](World& w, Presses& log) {
         // "under" spans x 340 to 740 and "over", shifted by 100, spans 440 to 840. The tap at x
         // 640 is inside both, and just the later one may log.
         addButton(w.createObject("under"), log);
         addButton(w.createObject("over"), log, {100, 0});
       },
       {640, 960},
       {"over"}},
      {"disabled_button_on_top_takes_the_tap",
       [](World& w, Presses& log) {
         addButton(w.createObject("under"), log);
         // Disabled but still visible, so it shields "under" just as an opaque panel would;
         // compare the clear disabled button further down.
         addButton(w.createObject("over"), log).setEnabled(false);
       },
       kCentre,
       {}},
      {"clear_enabled_button_over_its_image",
       [](World& w, Presses& log) {
         auto& start = w.createObject("start");
         addImage(start, {400, 200}, 1);
         // Zero alpha doesn't take an enabled button out of the way, unlike an image: it still
         // gets the tap over the opaque image on its own object.
         addButton(start, log).color = {0, 0, 0, 0};
       },
       kCentre,
       {"start"}},
      {"clear_disabled_button_is_not_there",
       [](World& w, Presses& log) {
         addButton(w.createObject("start"), log);
         auto& lose = addButton(w.createObject("lose"), log);
         lose.size = kFullCanvas;
         // Both colours are cleared, so the button is invisible when disabled too. Covering the
         // whole canvas, it would swallow the tap meant for "start" if it still counted.
         lose.color = lose.disabledColor = {0, 0, 0, 0};
         lose.setEnabled(false);
       },
       kCentre,
       {"start"}},
      {"button_placed_inside_its_panel",
       [](World& w, Presses& log) {
         auto& panel = w.createObject("panel");
         auto& frame = addImage(panel, {600, 600}, 0);
         frame.anchor = {0, 0};  // panel centred on the canvas' top-left corner
         // The panel's centre is at canvas (0, 0), so the offset puts this button's centre at (0,
         // 200), where the tap lands. Measured from the canvas centre instead, it would be at
         // (540, 1160) and the tap would miss.
         addButton(panel.addChild("inner"), log, {0, 200});
       },
       {0, 200},
       {"inner"}},
  };
}

class TapOnUi : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapOnUi, PressesTheButtonDrawnOnTopOrNothing) {
  const TapCase& c = GetParam();
  // Declared before the world so that it is destroyed after it: the buttons' operations refer to
  // it.
  Presses log;
  World world;
  c.build(world, log);
  Pointer tap;
  tap.pressed = tap.held = true;
  tap.position = c.tap;
  routeTap(world, tap);
  EXPECT_EQ(log, c.expected);

  // Only the press edge taps: holding or releasing over a button does nothing more.
  tap.pressed = false;
  routeTap(world, tap);
  tap.held = false;
  tap.released = true;
  routeTap(world, tap);
  EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Scenes, TapOnUi, ::testing::ValuesIn(tapCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The whole mouse path without a window: a left click in window pixels reaches the button's
// operation in the running engine, and the game still sees the raw pointer.
TEST(MouseClickOnButton, RunsTheBoundOperationAndKeepsThePointerForTheGame) {
  // Scenes and log come before the engine so that they outlive it: the engine is given the address
  // of `scenes`, and the button's operation writes to `log`.
  test::CodeScenes scenes;
  Presses log;
  UiButton* button = nullptr;
  // `button` is set only when this builder runs, which the start and first frame below bring about
  // before the test uses the pointer.
  scenes.add([&](World& w) { button = &addButton(w.createObject("start"), log, {0, 600}); });
  Engine engine;
  engine.setSceneProvider(&scenes);
  MousePointer mouse;
  engine.setPointerSource(&mouse);
  engine.start(0);
  engine.runFrame();

  // A 540 x 960 window shows the canvas at half size: the button's centre (540, 1560) is at (270, 780).
  mouse.setLayout(CanvasLayout::fit(540, 960));
  // Both changes are queued before any frame. The mouse hands them out one per `advance`, so the
  // loop sees the press in frame 0, the release in frame 1 and an idle pointer in frame 2.
  mouse.buttonChanged(true, {270, 780});
  mouse.buttonChanged(false, {270, 780});
  for (int frame = 0; frame < 3; ++frame) {
    const Pointer& p = mouse.advance();
    routeTap(engine.world(), p);
    engine.runFrame();
    if (frame == 0) {
      EXPECT_TRUE(engine.pointer().pressed);
      EXPECT_FLOAT_EQ(engine.pointer().position.y, 1560);
    }
  }
  EXPECT_EQ(log, Presses{"start"});

  // A click beside it, and one after the game disabled it, run nothing.
  mouse.buttonChanged(true, {20, 780});
  routeTap(engine.world(), mouse.advance());
  mouse.buttonChanged(false, {20, 780});
  // The release has to be taken before the next press, as the mouse ignores a press while the
  // button already counts as down.
  routeTap(engine.world(), mouse.advance());
  button->setEnabled(false);
  mouse.buttonChanged(true, {270, 780});
  routeTap(engine.world(), mouse.advance());
  EXPECT_EQ(log, Presses{"start"});
}

}  // namespace
}  // namespace axle
