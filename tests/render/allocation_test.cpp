// Per-frame work in the window allocates nothing once a scene has been seen: gathering the 3D
// batches, the mouse pointer, tap routing and the UI pass. Counted by replacing the global
// operator new in this test program, and Dear ImGui's allocator hooks.
#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/engine.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "render/ad_overlay.h"
#include "render/debug_overlay.h"
#include "render/mouse_pointer.h"
#include "render/scene_batches.h"
#include "render/ui_renderer.h"
#include "support/code_scenes.h"

// Every form of new and delete is replaced, so that memory from any of them (also the forms
// the GL driver uses) is returned the same way.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept {
  if (counting) ++allocations;
  size = size ? size : 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}
void* allocateOrThrow(std::size_t size, std::size_t align = alignof(std::max_align_t)) {
  if (void* p = allocate(size, align)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(n, static_cast<std::size_t>(a));
}
// Every new above takes its memory from malloc, so free is the matching release; GCC cannot
// see that once the replaced operators are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// Dear ImGui allocates through its own hooks (malloc by default), not through operator new:
// they are counted the same way.
namespace {
void* imguiAlloc(std::size_t size, void*) { return allocate(size); }
void imguiFree(void* p, void*) { std::free(p); }
}  // namespace

namespace axle {
namespace {

// Allocations made while `work` runs.
template <class F>
long allocationsIn(F&& work) {
  allocations = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}

void buildBusyScene(World& w) {
  auto& cam = w.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  for (int i = 0; i < 50; ++i) {
    auto& o = w.createObject("thing");
    o.transform().setLocalPosition({static_cast<float>(i), 0, 10});
    auto& r = o.addComponent<MeshRenderer>();
    static const char* const kShapes[] = {"box", "sphere", "capsule", "cylinder", "plane"};
    r.shape = kShapes[i % 5];
    r.material.color = {1, 0, 0, i % 7 == 0 ? 0.5f : 1.0f};
    auto& child = o.addChild("child");
    child.transform().setLocalScale({-1, 1, 1});
    child.addComponent<MeshRenderer>();
  }
  auto& fx = w.createObject("fx").addComponent<ParticleEffect>();
  fx.looping = true;
  fx.playOnLoad = true;
  // A gem taken just now: its pop shows among the sparks; and a gate's sign on its posts.
  auto& gem = w.createObject("MainCar").addChild("coinp").addComponent<ParticleEffect>();
  gem.playOnLoad = true;
  auto& sign = w.createObject("gate_wide").addChild("sign").addComponent<MeshRenderer>();
  sign.material.name = "gate_sign";
  auto& hud = w.createObject("HUD");
  hud.addComponent<UiImage>().filled = true;
  hud.addChild("slider").addComponent<UiSlider>().value = 0.5f;
  auto& text = hud.addChild("text").addComponent<UiText>();
  text.text = "LEVEL 12";
  // A "+1" held back to be drawn over the rest.
  hud.addChild("popreward").addComponent<UiText>().text = "+1";
  auto& button = hud.addChild("button").addComponent<UiButton>();
  button.bind([] {});
}

class FrameAllocations : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.add(buildBusyScene);
    engine.setSceneProvider(&scenes);
    engine.start(0);
    engine.runFrames(2);
  }
  test::CodeScenes scenes;
  Engine engine;
};

TEST_F(FrameAllocations, GatheringTheSceneAllocatesNothingAfterTheFirstFrame) {
  SceneBatches batches;
  // The first sight of the scene sizes the lists (and shows the counting works).
  EXPECT_GT(allocationsIn([&] { batches.gather(engine.world(), engine.time()); }), 0);
  ASSERT_GT(batches.instanceCount(), 100u);
  ASSERT_GT(batches.sparks().size(), static_cast<std::size_t>(kPopSparks));  // the pop is there
  EXPECT_EQ(allocationsIn([&] {
              for (int i = 0; i < 5; ++i) batches.gather(engine.world(), engine.time());
            }),
            0);
}

// Clicks on the HUD's button through the engine's frames: sampling, routing and pressing.
TEST_F(FrameAllocations, PointerAndTapsAllocateNothing) {
  MousePointer mouse;
  mouse.setLayout(CanvasLayout::fit(540, 960));
  engine.setPointerSource(&mouse);
  int presses = 0;
  engine.world().findPath("HUD/button")->getComponent<UiButton>()->bind([&presses] { ++presses; });
  auto click = [&] {
    for (int i = 0; i < 20; ++i) {
      mouse.buttonChanged(i % 2 == 0, {270, 480});
      mouse.cursorMoved({100, 100});
      mouse.advance();
      engine.runFrame();
    }
  };
  click();  // warm
  EXPECT_EQ(allocationsIn(click), 0);
  EXPECT_EQ(presses, 20);
  engine.setPointerSource(nullptr);
}

TEST_F(FrameAllocations, UiPassAllocatesNothingOnceWarm) {
  ImGui::SetAllocatorFunctions(imguiAlloc, imguiFree);
  ImGui::CreateContext();
  ASSERT_EQ(allocationsIn([] { ImGui::MemFree(ImGui::MemAlloc(16)); }), 1);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(540, 960);
  UiRenderer ui;
  std::string warning;
  ui.loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", warning);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the backend does this with a GL context
  const CanvasLayout layout = CanvasLayout::fit(540, 960);
  DebugOverlay debug;
  debug.toggle();
  AdOverlay ads;
  auto frame = [&] {
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    ui.draw(*ImGui::GetBackgroundDrawList(), engine.world(), layout);
    ads.draw(*ImGui::GetBackgroundDrawList(), ui.font(), layout, engine.time());
    debug.record(1.0f / 60, 2, 1);
    debug.draw(*ImGui::GetForegroundDrawList(), ui.font(), engine.activeSceneIndex());
    ImGui::Render();
  };
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
  EXPECT_EQ(allocationsIn([&] {
              for (int i = 0; i < 5; ++i) frame();
            }),
            0);
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace axle
