// The whole mouse path without a window: a left click in window pixels reaches the button's
// operation through the engine's frame, and the game still sees the raw pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ui_button.h"
#include "render/mouse_pointer.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

struct MouseOnButton : ::testing::Test {
  test::CodeScenes scenes;
  std::vector<std::string> log;
  UiButton* button = nullptr;
  Engine engine;
  MousePointer mouse;

  MouseOnButton() {
    scenes.add([this](World& w) {
      auto& b = w.createObject("start").addComponent<UiButton>();
      b.offset = {0, 600};
      b.size = {400, 200};
      b.bind([this] { log.push_back("start"); });
      button = &b;
    });
    engine.setSceneProvider(&scenes);
    engine.setPointerSource(&mouse);
    engine.start(0);
    engine.runFrame();
    // A 540 x 960 window shows the canvas at half size: the button's centre (540, 1560) is at (270, 780).
    mouse.setLayout(CanvasLayout::fit(540, 960));
  }
  void click(Vec2 window, bool overlayTakes = false) {
    mouse.buttonChanged(true, window);
    mouse.buttonChanged(false, window);
    for (int frame = 0; frame < 2; ++frame) {
      if (mouse.advance().pressed && overlayTakes) mouse.takeTap();
      engine.runFrame();
    }
  }
};

TEST_F(MouseOnButton, AClickRunsTheBoundOperationAndTheGameSeesThePointer) {
  mouse.buttonChanged(true, {270, 780});
  mouse.advance();
  engine.runFrame();
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  EXPECT_TRUE(engine.pointer().pressed);
  EXPECT_FLOAT_EQ(engine.pointer().position.y, 1560);
  mouse.buttonChanged(false, {270, 780});
  mouse.advance();
  engine.runFrame();
  EXPECT_EQ(log, std::vector<std::string>{"start"});
}

TEST_F(MouseOnButton, ClicksBesideItOnAnOverlayOrAfterItIsDisabledRunNothing) {
  click({20, 780});
  click({270, 780}, true);
  EXPECT_TRUE(log.empty());
  button->setEnabled(false);
  click({270, 780});
  EXPECT_TRUE(log.empty());
  button->setEnabled(true);
  click({270, 780});
  EXPECT_EQ(log, std::vector<std::string>{"start"});
}

}  // namespace
}  // namespace axle
