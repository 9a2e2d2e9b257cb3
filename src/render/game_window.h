// The desktop window the game is played in: GLFW with an OpenGL 3.3 core context (libepoxy),
// the 3D pass, the UI and overlays laid out with Dear ImGui's draw lists (drawn by our own
// ImGuiDrawer), and the mouse as the finger.
//
// Per frame, around Engine::runFrame:
//   beginFrame()  polls window events, lays the canvas out, computes the pointer and offers a
//                 tap to the ad overlay first;
//   runFrame()    the engine samples the pointer from pointer() and presses the UI button
//                 under a tap the overlay did not take (engine/ui_taps.h);
//   draw()        3D, UI in scene order, the ad overlay, the F3 debug overlay;
//   present()     swaps buffers (capture() before it reads the finished picture).
#pragma once

#include <memory>
#include <string>

#include "render/ad_overlay.h"
#include "render/canvas_layout.h"
#include "render/debug_overlay.h"
#include "render/mouse_pointer.h"
#include "render/screenshot.h"
#include "render/ui_renderer.h"

struct GLFWwindow;

namespace axle {

class Engine;
class ImGuiDrawer;
class SceneRenderer;

struct WindowOptions {
  int width = 540;  // window size in screen units (portrait by default)
  int height = 960;
  bool visible = true;
  bool resizable = true;
  // Shrink the size, keeping its shape, to fit the primary screen's work area.
  bool fitToWorkArea = false;
  // Draw the 3D picture at full resolution whatever the window's size (pictures written to
  // files); otherwise a big window's 3D is drawn at most kScenePixels and stretched.
  bool fullResolution = false;
};

// Pixels of 3D a window draws at most per frame (the reference canvas' own): a bigger window
// gets its 3D stretched from that many, its UI at its own resolution.
inline constexpr float kScenePixels = 1080.0f * 1920.0f;

class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Whether the environment names a display to open a window on (X11 or Wayland).
  static bool displayAvailable();
  // What to do without one, in one line; a fresh machine has no xvfb-run yet.
  static constexpr const char* kNoDisplay =
      "no display (DISPLAY and WAYLAND_DISPLAY are unset): run it on a desktop, or under xvfb-run -a "
      "(Debian package xvfb; scripts/install-deps.sh installs it)";

  // False with a one-line error (no display, no OpenGL 3.3, shaders that do not build).
  bool open(const WindowOptions& options, std::string& error);
  bool closeRequested() const;

  MousePointer& pointer() { return pointer_; }
  void setAdScreen(AdScreen* screen) { ads_.setScreen(screen); }
  DebugOverlay& debugOverlay() { return debug_; }

  void beginFrame(Engine& engine);
  // `realDt` and `frameMs` feed the debug overlay.
  void draw(Engine& engine, float realDt, float frameMs);
  Picture capture() const;
  void present();
  // The last draw()'s own CPU work outside OpenGL: gathering the scene and laying out the UI.
  float lastPrepareMs() const { return prepareMs_; }

  // The GLFW window, for tests that drive it through the window system.
  GLFWwindow* handle() const { return window_; }
  // Framebuffer size in pixels.
  int pixelWidth() const;
  int pixelHeight() const;

 private:
  static void onMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onFocus(GLFWwindow* w, int focused);
  void updateLayout();
  void close();

  GLFWwindow* window_ = nullptr;
  bool imguiStarted_ = false;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<ImGuiDrawer> uiDrawer_;
  UiRenderer ui_;
  AdOverlay ads_;
  DebugOverlay debug_;
  MousePointer pointer_;
  CanvasLayout layout_;
  bool fullResolution_ = false;
  float prepareMs_ = 0;
};

}  // namespace axle
