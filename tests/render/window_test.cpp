// The real window under Xvfb. Each test here starts this test program again inside
// `xvfb-run` with one of the InXvfb tests selected (they skip when run on their own), then
// checks what the inner run left behind. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_session.h"
#include "app/play_command.h"
#include "car/slide.h"
#include "engine/engine.h"
#include "engine/sdk/local_ad_network.h"
#include "engine/store/file_settings_store.h"
#include "flow/UIcheck.h"
#include "platform/camera.h"
#include "platform/mesh_renderer.h"
#include "platform/particle_effect.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "render/game_window.h"
#include "render/local_ad_screen.h"
#include "render/scene_renderer.h"
#include "render/window_loop.h"
#include "skins/openchestcoin.h"
#include "support/code_scenes.h"
#include "x11_click.h"
#include "xvfb_run.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

// An inner run on a scene built in code.
class InXvfbScene : public InXvfb {
 protected:
  void SetUp() override {
    InXvfb::SetUp();
    if (IsSkipped()) return;
    scenes.add([this](World& w) { build(w); });
    engine.setSceneProvider(&scenes);
    engine.start(0);
  }
  virtual void build(World& w) = 0;
  test::CodeScenes scenes;
  Engine engine{EngineOptions{.headless = false}};
};

// A track seen from behind: a grey ground, red and blue boxes, a sphere, sparks; a HUD with a
// magenta bar, a dark button with white text and a half-filled green slider image.
constexpr Color kMagenta{1, 0, 1, 1};

void buildRaceScene(World& w) {
  auto& cam = w.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 4, -8});
  cam.transform().setLocalEulerAngles({15, 0, 0});
  cam.addComponent<Camera>().fieldOfView = 60;

  auto& ground = w.createObject("ground");
  auto& plane = ground.addComponent<MeshRenderer>();
  plane.shape = "plane";
  plane.size = {12, 0, 60};
  plane.material.color = {0.45f, 0.45f, 0.5f, 1};
  for (int i = 0; i < 6; ++i) {
    auto& box = w.createObject("box" + std::to_string(i));
    box.transform().setLocalPosition({i % 2 == 0 ? -2.0f : 2.0f, 0.75f, 2.0f + 4.0f * i});
    box.transform().setLocalEulerAngles({0, 20.0f * i, 0});
    auto& r = box.addComponent<MeshRenderer>();
    r.size = {1.5f, 1.5f, 1.5f};
    r.material.color = i % 2 == 0 ? Color{0.9f, 0.1f, 0.1f, 1} : Color{0.1f, 0.2f, 0.9f, 1};
  }
  auto& ball = w.createObject("ball");
  ball.transform().setLocalPosition({0, 1, 6});
  auto& sphere = ball.addComponent<MeshRenderer>();
  sphere.shape = "sphere";
  sphere.size = {2, 2, 2};
  sphere.material.color = {1, 0.8f, 0.1f, 1};
  auto& fx = ball.addComponent<ParticleEffect>();
  fx.looping = true;
  fx.playOnLoad = true;
  fx.color = {1, 1, 1, 1};

  auto& hud = w.createObject("HUD");
  auto& bar = hud.addChild("bar").addComponent<UiImage>();
  bar.anchor = {0.5f, 0};
  bar.offset = {0, 120};
  bar.size = {700, 120};
  bar.color = kMagenta;
  auto& progress = hud.addChild("progress").addComponent<UiImage>();
  progress.anchor = {0.5f, 0};
  progress.offset = {0, 260};
  progress.size = {700, 60};
  progress.color = {0, 1, 0, 1};
  progress.filled = true;
  progress.fill = 0.5f;
  auto& start = hud.addChild("start");
  auto& button = start.addComponent<UiButton>();
  button.anchor = {0.5f, 1};
  button.offset = {0, -300};
  button.size = {600, 200};
  button.color = {0.05f, 0.05f, 0.2f, 1};
  auto& label = start.addChild("label").addComponent<UiText>();
  label.size = {600, 200};
  label.text = "START";
  label.color = {1, 1, 1, 1};
  label.fontSize = 96;
}

class InXvfbScreenshot : public InXvfbScene {
  void build(World& w) override { buildRaceScene(w); }
};

TEST_F(InXvfbScreenshot, Screenshot) {
  GameWindow window;
  std::string error;
  ASSERT_TRUE(window.open(WindowOptions{}, error)) << error;
  window.debugOverlay().toggle();  // what F3 does
  LoopOptions options;
  options.seconds = 0.5f;
  options.screenshot = outPath;
  ASSERT_TRUE(runWindowLoop(engine, window, options, error)) << error;
  EXPECT_GE(engine.time(), 0.5f);
}

struct Rgb {
  int r, g, b;
};

class Png {
 public:
  explicit Png(const fs::path& path) { data_ = stbi_load(path.c_str(), &width, &height, &channels_, 3); }
  ~Png() { stbi_image_free(data_); }
  bool loaded() const { return data_ != nullptr; }
  Rgb at(int x, int y) const {
    const unsigned char* p = data_ + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // Pixels in the rectangle for which `test` holds.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
  int width = 0, height = 0;

 private:
  int channels_ = 0;
  unsigned char* data_ = nullptr;
};

// The sky: a light blue, whiter toward the horizon.
bool isSky(Rgb p) { return p.b > 220 && p.b > p.r + 15 && p.g > 140; }

bool near(Rgb p, Rgb want, int tolerance) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

TEST_F(WindowUnderXvfb, ScreenshotShowsTheSceneAndTheUi) {
  const fs::path shot = dir / "shot.png";
  run("InXvfbScreenshot.Screenshot", shot);
  Png png(shot);
  ASSERT_TRUE(png.loaded());
  ASSERT_EQ(png.width, 540);
  ASSERT_EQ(png.height, 960);

  // The sky is there above the horizon, the 3D shapes below it: a good share of the middle
  // band is not sky, and some of it is the boxes' red and blue, lit.
  EXPECT_TRUE(isSky(png.at(270, 200)));
  const int band = 540 * 400;
  const int notSky = png.count(0, 350, 540, 750, [&](Rgb p) { return !isSky(p); });
  EXPECT_GT(notSky, band / 4);
  EXPECT_GT(png.count(0, 350, 540, 750, [](Rgb p) { return p.r > 100 && p.g < 50 && p.b < 50; }), 200);
  EXPECT_GT(png.count(0, 350, 540, 750, [](Rgb p) { return p.b > 100 && p.r < 50 && p.g < 80; }), 200);

  // The ground (a plane of height 0) is lit from above: grey, well over its share in the
  // soft light alone, under its full colour.
  const Rgb ground = png.at(270, 930);
  EXPECT_GT(ground.r, 0.45f * 0.5f * 255) << ground.r;
  EXPECT_LT(ground.r, 0.45f * 1.3f * 255) << ground.r;
  EXPECT_NEAR(ground.g, ground.r, 12);

  // The magenta HUD bar, exactly its colour, where the canvas puts it (half scale).
  EXPECT_TRUE(near(png.at(270, 60), {255, 0, 255}, 0));
  // Most of the bar's 340 x 55 pixels: its corners are rounded and a light band runs along the top.
  EXPECT_GT(png.count(0, 0, 540, 960, [](Rgb p) { return near(p, {255, 0, 255}, 0); }), 340 * 55 * 3 / 4);
  // The filled image shows its left half only.
  EXPECT_TRUE(near(png.at(100, 130), {0, 255, 0}, 0));
  EXPECT_FALSE(near(png.at(440, 130), {0, 255, 0}, 40));
  // The button's label is drawn with the font: white strokes on the dark button.
  const int white = png.count(120, 760, 420, 860, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
  const int dark = png.count(120, 760, 420, 860, [](Rgb p) { return near(p, {13, 13, 51}, 2); });
  EXPECT_GT(white, 300);
  EXPECT_GT(dark, 300 * 100 / 2);
  // The debug overlay's yellow line in the top-left corner.
  EXPECT_GT(png.count(0, 0, 540, 30, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 160 && p.b > 60; }),
            100);
}

// A click through the X server: GLFW's callback, the mouse pointer, the tap on the button
// and its operation, with the game seeing the same press on its raw pointer.
class PointerSpy : public Component {
  AXLE_COMPONENT(PointerSpy)
 public:
  int presses = 0;
  Vec2 pressedAt{};
  void frame() override {
    if (!rt().pointer().pressed) return;
    ++presses;
    pressedAt = rt().pointer().position;
  }
};

class InXvfbClick : public InXvfbScene {
 protected:
  void build(World& w) override {
    auto& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    spy = &cam.addComponent<PointerSpy>();
    auto& start = w.createObject("start").addComponent<UiButton>();
    start.anchor = {0.5f, 0.25f};
    start.size = {400, 200};
    start.bind([this] { ++operations; });
  }
  PointerSpy* spy = nullptr;
  int operations = 0;
};

TEST_F(InXvfbClick, ClickOnButton) {
  GameWindow window;
  std::string error;
  ASSERT_TRUE(window.open(WindowOptions{}, error)) << error;
  engine.setPointerSource(&window.pointer());
  // The button's centre (540, 480) on the canvas is (270, 240) in the half-size window.
  for (int frame = 0; frame < 120 && operations == 0; ++frame) {
    if (frame == 5) {
      ASSERT_TRUE(test::sendLeftClick(window.handle(), 270, 240));
    }
    window.beginFrame(engine);
    engine.runFrame(1.0f / 60);
    window.draw(engine, 1.0f / 60, 0);
    window.present();
  }
  for (int frame = 0; frame < 5; ++frame) {
    window.beginFrame(engine);
    engine.runFrame(1.0f / 60);
  }
  engine.setPointerSource(nullptr);
  EXPECT_EQ(operations, 1);
  EXPECT_EQ(spy->presses, 1);
  EXPECT_NEAR(spy->pressedAt.x, 540, 2);
  EXPECT_NEAR(spy->pressedAt.y, 480, 2);
  std::ofstream(outPath) << operations << "\n";
}

TEST_F(WindowUnderXvfb, ClickThroughTheWindowSystemRunsTheButtonsOperation) {
  const fs::path out = dir / "click.txt";
  run("InXvfbClick.ClickOnButton", out);
  EXPECT_EQ(readAll(out), "1\n");
}

// Ads through the local ad network: the rewarded overlay, closed early (no reward) and after
// its countdown (the reward), by clicks through the X server on its close button; then the
// banner strip.
class InXvfbAds : public InXvfbScene {
 protected:
  void build(World& w) override {
    auto& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
  }
  void frames(GameWindow& window, int n) {
    for (int i = 0; i < n; ++i) {
      window.beginFrame(engine);
      engine.runFrame(1.0f / 60);
      window.draw(engine, 1.0f / 60, 0);
      window.present();
    }
  }
  // The close button's centre (970, 130) on the canvas, in the half-size window.
  static constexpr double kCloseX = 485, kCloseY = 65;
};

TEST_F(InXvfbAds, RewardedAndBanner) {
  GameWindow window;
  std::string error;
  ASSERT_TRUE(window.open(WindowOptions{}, error)) << error;
  LocalAdTiming timing;
  timing.loadLatency = 0.1f;
  timing.adSeconds = 1.0f;
  timing.autoClose = false;
  LocalAdNetwork ads(engine, AdMode{}, timing);
  const AdConfig config = LocalAdNetwork::developmentConfig();
  ads.setSdkKey(config.sdkKey);
  ads.initialize();
  int rewards = 0, hidden = 0;
  AdCallbacks callbacks;
  callbacks.rewardReceived = [&](const std::string&) { ++rewards; };
  callbacks.hidden = [&](const std::string&) { ++hidden; };
  ads.setRewardedCallbacks(callbacks);
  LocalAdScreen screen(ads);
  window.setAdScreen(&screen);
  engine.setPointerSource(&window.pointer());
  frames(window, 2);

  auto showRewarded = [&] {
    ads.loadRewarded(config.rewardedUnit);
    for (int i = 0; i < 60 && !ads.isRewardedReady(config.rewardedUnit); ++i) frames(window, 1);
    ASSERT_TRUE(ads.isRewardedReady(config.rewardedUnit));
    ads.showRewarded(config.rewardedUnit);
    frames(window, 3);
    ASSERT_TRUE(ads.showing().has_value());
  };

  showRewarded();
  writePng(window.capture(), outPath, error);  // the overlay, mid-countdown
  ASSERT_TRUE(test::sendLeftClick(window.handle(), kCloseX, kCloseY));
  frames(window, 5);
  EXPECT_FALSE(ads.showing().has_value());
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0);  // closed before the end

  showRewarded();
  frames(window, 70);  // past the second of the countdown
  ASSERT_TRUE(test::sendLeftClick(window.handle(), kCloseX, kCloseY));
  frames(window, 5);
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(rewards, 1);

  ads.createBanner(config.bannerUnit, BannerPosition::BottomCenter);
  ads.showBanner(config.bannerUnit);
  for (int i = 0; i < 60 && !ads.bannerVisible(); ++i) frames(window, 1);
  ASSERT_TRUE(ads.bannerVisible());
  frames(window, 1);
  writePng(window.capture(), outPath + ".banner.png", error);
  window.setAdScreen(nullptr);
  engine.setPointerSource(nullptr);
  ASSERT_FALSE(HasFailure());
  std::ofstream(outPath + ".done") << "ok";
}

TEST_F(WindowUnderXvfb, AdOverlayCountsDownClosesAndGrantsOnlyWhenWatched) {
  const fs::path shot = dir / "ad.png";
  run("InXvfbAds.RewardedAndBanner", shot);
  ASSERT_TRUE(fs::exists(dir / "ad.png.done")) << readAll(shot.string() + ".log");
  Png ad(shot);
  ASSERT_TRUE(ad.loaded());
  // The overlay covers the canvas; the close button sits top right.
  EXPECT_GT(ad.count(0, 0, 540, 960, [](Rgb p) { return near(p, {20, 24, 40}, 3); }), 540 * 960 * 3 / 4);
  EXPECT_TRUE(near(ad.at(460, 40), {90, 90, 100}, 3));

  Png banner(dir / "ad.png.banner.png");
  ASSERT_TRUE(banner.loaded());
  // A dark strip along the bottom 84 rows (168 canvas pixels), the sky above it.
  EXPECT_TRUE(near(banner.at(10, 950), {40, 40, 40}, 2));
  EXPECT_TRUE(near(banner.at(10, 880), {40, 40, 40}, 2));
  EXPECT_FALSE(near(banner.at(10, 870), {40, 40, 40}, 10));
}

// `axle play` on the real levels: half a second of level 1's start screen.
TEST_F(InXvfb, PlayLevels) {
  PlayOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.dataDir = fs::path(outPath).parent_path() / "data";
  options.seconds = 0.5f;
  options.screenshot = outPath;
  ASSERT_EQ(runPlay(options), 0);
}

TEST_F(WindowUnderXvfb, PlayShowsTheLevelAndItsStartScreen) {
  const fs::path shot = dir / "play.png";
  run("InXvfb.PlayLevels", shot);
  EXPECT_NE(readAll(shot.string() + ".log").find("axle play: wrote " + shot.string() + "\n"),
            std::string::npos);
  Png png(shot);
  ASSERT_TRUE(png.loaded());
  // The 540 x 960 window is taller than the 1280 x 720 screen: it was fitted to it, shape kept.
  const WindowSize fitted = fitWindowToArea(540, 960, 1280, 720);
  ASSERT_LT(fitted.height, 720);
  ASSERT_EQ(png.width, fitted.width);
  ASSERT_EQ(png.height, fitted.height);
  // Rows and areas below are those of a 540 x 960 picture, scaled.
  const float s = static_cast<float>(png.width) / 540;
  auto at = [s](int v) { return static_cast<int>(static_cast<float>(v) * s); };
  // The track and cars: a good share of the middle of the picture is neither sky nor one flat colour.
  EXPECT_GT(png.count(0, at(300), png.width, at(700), [&](Rgb p) { return !isSky(p); }),
            at(at(540 * 400 / 4)));
  // The start button's green, as the HUD prefab paints it (0.2, 0.78, 0.35), under the dimming panel or not.
  EXPECT_GT(png.count(0, at(600), png.width, at(800), [](Rgb p) { return p.g > p.r + 60 && p.g > p.b + 40; }),
            at(at(2000)));
}

// The real level 1 in the window: a click on its START button starts the race (the start
// screen goes away), through the same path as above.
TEST_F(InXvfb, StartLevelOne) {
  GameSession session;
  SessionOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.dataDir = fs::path(outPath).parent_path() / "data";
  options.headless = false;
  std::string error;
  ASSERT_TRUE(session.open(options, error)) << error;
  Engine& engine = session.engine();
  GameWindow window;
  ASSERT_TRUE(window.open(WindowOptions{}, error)) << error;
  engine.setPointerSource(&window.pointer());
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      window.beginFrame(engine);
      engine.runFrame(1.0f / 60);
      window.draw(engine, 1.0f / 60, 0);
      window.present();
    }
  };
  frames(10);
  ASSERT_NE(engine.find("start"), nullptr) << "the start screen shows";
  // START is centred at (540, 1421) on the canvas: (270, 710) in the half-size window.
  ASSERT_TRUE(test::sendLeftClick(window.handle(), 270, 710));
  frames(10);
  EXPECT_EQ(engine.find("start"), nullptr) << "the start screen is gone";
  engine.setPointerSource(nullptr);
  session.shutdown();
  ASSERT_FALSE(HasFailure());
  std::ofstream(outPath) << "started\n";
}

TEST_F(WindowUnderXvfb, ClickOnStartOfTheRealLevelStartsTheRace) {
  const fs::path out = dir / "start.txt";
  run("InXvfb.StartLevelOne", out);
  EXPECT_EQ(readAll(out), "started\n");
}

// The car of the real levels after the start, with no extra segment and with three gained
// through the extra-wheel reward: `<out>.<skin>.<count>.png` for skin 0 (with a rear part) and
// skin 1 (without).
constexpr int kShownSkins[] = {0, 1};

std::string carShot(const fs::path& out, int skin, int segments) {
  return out.string() + "." + std::to_string(skin) + "." + std::to_string(segments) + ".png";
}

TEST_F(InXvfb, CarWithSegments) {
  for (int skin : kShownSkins) {
    GameSession session;
    SessionOptions options;
    options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
    options.dataDir = fs::path(outPath).parent_path() / ("data" + std::to_string(skin));
    std::string error;
    ASSERT_TRUE(session.open(options, error)) << error;
    session.store().writeInt("selection", skin);
    Engine& engine = session.engine();
    engine.runFrames(2);
    engine.world().findPath("HUD")->getComponent<UIcheck>()->startgame();
    engine.runFrames(30);
    ASSERT_TRUE(writeScreenshot(engine, carShot(outPath, skin, 0), 540, 960, error)) << error;
    slide& car = *engine.world().findPath("MainCar/car" + std::to_string(skin))->getComponent<slide>();
    for (int tire = 0; tire < 3; ++tire) {
      car.extrawheel();
      engine.runFrames(60);
    }
    ASSERT_TRUE(writeScreenshot(engine, carShot(outPath, skin, 3), 540, 960, error)) << error;
    session.shutdown();
  }
  std::ofstream(outPath) << "shot\n";
}

TEST_F(WindowUnderXvfb, TheCarShowsItsSegmentsBehindIt) {
  const fs::path out = dir / "car.txt";
  run("InXvfb.CarWithSegments", out);
  // Body-coloured pixels (blue for skin 0, yellow for skin 1): the segments add to them.
  auto blue = [](Rgb p) { return p.b > 150 && p.r < 100 && p.g < 150; };
  auto yellow = [](Rgb p) { return p.r > 150 && p.g > 120 && p.b < 90; };
  for (int skin : kShownSkins) {
    Png bare(carShot(out, skin, 0));
    Png long3(carShot(out, skin, 3));
    ASSERT_TRUE(bare.loaded() && long3.loaded());
    const int before = skin == 0 ? bare.count(0, 0, bare.width, bare.height, blue)
                                 : bare.count(0, 0, bare.width, bare.height, yellow);
    const int after = skin == 0 ? long3.count(0, 0, long3.width, long3.height, blue)
                                : long3.count(0, 0, long3.width, long3.height, yellow);
    EXPECT_GT(before, 2000) << "skin " << skin << ": the bare car is in view";
    EXPECT_GT(after, before + before / 4) << "skin " << skin << ": the segments show";
  }
}

// The skin offer of level 3 (a reward level) once the chest has opened it: the reward camera's
// showcase, drawn over the main view, and the popup on top. `<out>.before.png` is the race
// before, `<out>.offer.png` the offer.
TEST_F(InXvfb, SkinOffer) {
  GameSession session;
  SessionOptions options;
  options.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels";
  options.dataDir = fs::path(outPath).parent_path() / "offer";
  std::string error;
  ASSERT_TRUE(session.open(options, error)) << error;
  session.store().writeInt("currentlevel", 2);
  Engine& engine = session.engine();
  engine.runFrames(3);
  ASSERT_EQ(engine.activeSceneIndex(), 2);
  engine.world().findPath("HUD")->getComponent<UIcheck>()->startgame();
  engine.runFrames(3);
  ASSERT_TRUE(writeScreenshot(engine, outPath + ".before.png", 540, 960, error)) << error;
  engine.world().findPath("endbonus/chestepic")->getComponent<openchestcoin>()->winsoon();
  engine.runFrames(3);
  ASSERT_TRUE(writeScreenshot(engine, outPath + ".offer.png", 540, 960, error)) << error;
  session.shutdown();
  std::ofstream(outPath) << "offered\n";
}

TEST_F(WindowUnderXvfb, TheSkinOfferShowsTheOfferedSkinsShowcase) {
  const fs::path out = dir / "offer.txt";
  run("InXvfb.SkinOffer", out);
  // Yellow body pixels, lit or in shade (skin 1, the first skin offered), between the popup's
  // title and its buttons.
  auto yellow = [](Rgb p) { return p.r > 80 && p.g > 70 && p.b < 60 && p.r - p.b > 60; };
  Png before(out.string() + ".before.png");
  Png offer(out.string() + ".offer.png");
  ASSERT_TRUE(before.loaded() && offer.loaded());
  auto showcase = [&](const Png& png) {
    return png.count(0, png.height * 3 / 10, png.width, png.height * 62 / 100, yellow);
  };
  EXPECT_GT(showcase(offer), showcase(before) + 3000);
}

}  // namespace
}  // namespace axle
