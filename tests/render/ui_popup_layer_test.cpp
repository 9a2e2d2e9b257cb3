// The car's "+1" / "-1" popups float over the race, on top of the HUD, and never over a
// full-screen layer (the level-complete panel, the reward popup, the lose screen).
#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/engine.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "render/canvas_layout.h"
#include "render/ui_renderer.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

constexpr Color kLossInk{1, 0.3f, 0.25f, 1};

struct Scene {
  bool popup = true;
  bool cover = false;  // a full-screen shade after the popup in scene order
  float coverAlpha = 0.3f;
  bool gem = false;  // a payout gem in flight, before the shade in scene order
};

class PopupLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540, 960);
    std::string warning;
    ui.loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", warning);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    scenes.add([this](World& w) {
      popup = &w.createObject("poploss").addComponent<UiText>();
      popup->text = "-1";
      popup->color = kLossInk;
      popup->anchor = {0.5f, 0.3f};
      popup->size = {300, 120};
      auto& flying = w.createObject("gem1");
      flying.setTag("diamond");
      gem = &flying.addComponent<UiImage>();
      gem->size = {90, 90};
      gem->color = {0.3f, 0.9f, 1, 1};
      auto& hud = w.createObject("hud").addComponent<UiImage>();
      hud.anchor = {0.5f, 0.05f};
      hud.size = {400, 100};
      hud.color = {0.2f, 0.2f, 0.6f, 1};
      shade = &w.createObject("shade").addComponent<UiImage>();
      shade->size = {1080, 1920};
    });
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrame();
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // The vertices of one UI pass over the scene, and the colour of the last one drawn.
  int draw(const Scene& s, ImU32* last = nullptr) {
    popup->setEnabled(s.popup);
    shade->object().setActive(s.cover);
    shade->color = {0, 0, 0, s.coverAlpha};
    gem->object().setActive(s.gem);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    ui.draw(list, engine.world(), CanvasLayout::fit(540, 960));
    const int count = list.VtxBuffer.Size;
    if (last && count > 0) *last = list.VtxBuffer[count - 1].col;
    ImGui::EndFrame();
    return count;
  }
  test::CodeScenes scenes;
  Engine engine;
  UiRenderer ui;
  UiText* popup = nullptr;
  UiImage* shade = nullptr;
  UiImage* gem = nullptr;
};

TEST_F(PopupLayer, APopupIsDrawnLastOverTheRace) {
  ImU32 last = 0;
  const int with = draw({}, &last);
  EXPECT_GT(with, draw({.popup = false}));
  EXPECT_EQ(last, ImGui::ColorConvertFloat4ToU32(ImVec4(kLossInk.r, kLossInk.g, kLossInk.b, kLossInk.a)));
}

TEST_F(PopupLayer, APopupIsNotDrawnWhileAFullScreenLayerIsUp) {
  EXPECT_EQ(draw({.cover = true}), draw({.popup = false, .cover = true}));
  // A clear full-screen image (a tap catcher) is no layer.
  EXPECT_GT(draw({.cover = true, .coverAlpha = 0}), draw({.popup = false, .cover = true, .coverAlpha = 0}));
}

TEST_F(PopupLayer, ThePayoutsGemsFlyOverEveryLayer) {
  ImU32 last = 0;
  EXPECT_GT(draw({.popup = false, .cover = true, .gem = true}, &last), draw({.popup = false, .cover = true}));
  // The gem's outline is the last thing drawn.
  EXPECT_EQ(last, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, 0.7f)));
}

}  // namespace
}  // namespace axle
