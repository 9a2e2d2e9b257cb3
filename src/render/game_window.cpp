#include "render/game_window.h"

#include <epoxy/gl.h>
// GLFW after the GL loader, and without its own GL header.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "render/flash_painter.h"
#include "render/gl_program.h"
#include "render/imgui_drawer.h"
#include "render/scene_renderer.h"

#ifndef AXLE_UI_FONT
#define AXLE_UI_FONT "/usr/share/fonts/truetype/lato/Lato-Black.ttf"
#endif

namespace axle {

namespace {

// Shared by the whole process, because GLFW's error callback is not tied to a window; open adds it
// to its own error messages.
std::string lastGlfwError;

void rememberGlfwError(int, const char* description) {
  lastGlfwError = description ? description : "unknown";
}

// Works only for windows whose user pointer open has set, as the result is cast and dereferenced
// unchecked.
GameWindow& owner(GLFWwindow* w) { return *static_cast<GameWindow*>(glfwGetWindowUserPointer(w)); }

Vec2 cursorOf(GLFWwindow* w) {
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

// GLFW stays up for the rest of the process once started: restarting it reconnects to the X
// server, which may be resetting after our last window's connection closed.
bool startGlfw() {
  static bool started = false;
  if (started) return true;
  glfwSetErrorCallback(rememberGlfwError);
  if (!glfwInit()) return false;
  // Set only after success, so a failed start is tried again by the next open.
  started = true;
  std::atexit(glfwTerminate);
  return true;
}

WindowSize fittedToScreen(int width, int height) {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  // Without a monitor the area stays 0 x 0, which fitWindowToArea treats as unknown and returns
  // the requested size.
  int x = 0, y = 0, areaWidth = 0, areaHeight = 0;
  if (monitor) glfwGetMonitorWorkarea(monitor, &x, &y, &areaWidth, &areaHeight);
  return fitWindowToArea(width, height, areaWidth, areaHeight);
}

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() { close(); }

bool GameWindow::displayAvailable() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

bool GameWindow::open(const WindowOptions& options, std::string& error) {
  if (!startGlfw()) {
    error = "cannot start GLFW: " + lastGlfwError;
    return false;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 8);  // each pixel of the road darkened by one shadow at most
  const WindowSize size = options.fitToWorkArea ? fittedToScreen(options.width, options.height)
                                                : WindowSize{options.width, options.height};
  window_ = glfwCreateWindow(size.width, size.height, "Axle", nullptr, nullptr);
  if (!window_) {
    error = "cannot open an OpenGL 3.3 window: " + lastGlfwError;
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(0);  // FramePacer keeps the game's frame rate
  glfwSetWindowUserPointer(window_, this);
  glfwSetMouseButtonCallback(window_, onMouseButton);
  glfwSetCursorPosCallback(window_, onCursor);
  glfwSetKeyCallback(window_, onKey);
  glfwSetWindowFocusCallback(window_, onFocus);

  fullResolution_ = options.fullResolution;
  scene_ = std::make_unique<SceneRenderer>();
  if (!scene_->init(error)) return false;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  imguiStarted_ = true;
  ImGui::GetIO().IniFilename = nullptr;
  // Rounded panels in fewer, plainer triangles: a software rasteriser pays for every thin
  // feathered edge and arc segment.
  ImGui::GetStyle().CircleTessellationMaxError = 1.5f;
  ImGui::GetStyle().AntiAliasedFill = false;
  // Lines feathered by their geometry, so they need no texture either.
  ImGui::GetStyle().AntiAliasedLinesUseTex = false;
  std::string warning;
  ui_.loadFont(AXLE_UI_FONT, warning);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
  // Our callbacks stay installed: ImGui only draws here, it takes no input.
  ImGui_ImplGlfw_InitForOpenGL(window_, false);
  uiDrawer_ = std::make_unique<ImGuiDrawer>();
  if (!uiDrawer_->init(error)) return false;
  updateLayout();
  return true;
}

void GameWindow::close() {
  uiDrawer_.reset();
  if (imguiStarted_) {
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    imguiStarted_ = false;
  }
  scene_.reset();  // its GL objects go while the context is current
  if (window_) glfwDestroyWindow(window_);
  window_ = nullptr;
}

bool GameWindow::closeRequested() const { return !window_ || glfwWindowShouldClose(window_); }

int GameWindow::pixelWidth() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return w;
}

int GameWindow::pixelHeight() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return h;
}

void GameWindow::updateLayout() {
  int w = 0, h = 0;
  // Uses the window size and not the framebuffer size, because GLFW reports cursor positions in
  // window units.
  glfwGetWindowSize(window_, &w, &h);
  layout_ = CanvasLayout::fit(static_cast<float>(w), static_cast<float>(h));
  pointer_.setLayout(layout_);
}

void GameWindow::onMouseButton(GLFWwindow* w, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  owner(w).pointer_.buttonChanged(action == GLFW_PRESS, cursorOf(w));
}

void GameWindow::onCursor(GLFWwindow* w, double x, double y) {
  owner(w).pointer_.cursorMoved({static_cast<float>(x), static_cast<float>(y)});
}

void GameWindow::onKey(GLFWwindow* w, int key, int, int action, int) {
  if (key == GLFW_KEY_F3 && action == GLFW_PRESS) owner(w).debug_.toggle();
}

void GameWindow::onFocus(GLFWwindow* w, int focused) {
  // A release outside the focused window may not be reported, so the pointer is told when focus
  // goes.
  if (!focused) owner(w).pointer_.focusLost();
}

void GameWindow::beginFrame(Engine& engine) {
  glfwPollEvents();
  updateLayout();
  // The ad overlay takes the pointer first; UI buttons are pressed by the engine's frame.
  const Pointer& mouse = pointer_.advance();
  if (mouse.pressed && ads_.tap(mouse.position, engine.unscaledTime())) pointer_.takeTap();
}

void GameWindow::draw(Engine& engine, float realDt, float frameMs) {
  int fbWidth = 0, fbHeight = 0, winWidth = 0, winHeight = 0;
  glfwGetFramebufferSize(window_, &fbWidth, &fbHeight);
  glfwGetWindowSize(window_, &winWidth, &winHeight);
  glViewport(0, 0, fbWidth, fbHeight);
  glClearColor(0, 0, 0, 1);  // the letterbox bars
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The canvas in framebuffer pixels (OpenGL counts rows from the bottom).
  const Rect canvas = layout_.canvasRect();
  const float sx = winWidth > 0 ? static_cast<float>(fbWidth) / static_cast<float>(winWidth) : 1.0f;
  const float sy = winHeight > 0 ? static_cast<float>(fbHeight) / static_cast<float>(winHeight) : 1.0f;
  const int left = static_cast<int>(std::lround(canvas.x * sx));
  const int top = static_cast<int>(std::lround(canvas.y * sy));
  const int width = static_cast<int>(std::lround(canvas.width * sx));
  const int height = static_cast<int>(std::lround(canvas.height * sy));
  const float pixels = static_cast<float>(width) * static_cast<float>(height);
  const float resolution =
      fullResolution_ || pixels <= kScenePixels ? 1.0f : std::sqrt(kScenePixels / pixels);
  scene_->draw(engine, Viewport{left, fbHeight - top - height, width, height}, resolution);

  const auto uiBegin = std::chrono::steady_clock::now();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  // A hit's glow at the edges stays under the HUD; a crash's flash goes over everything, the
  // lose screen that comes with it too.
  const ScreenFlash& flash = scene_->batches().feedback().flash();
  if (flash.edges) drawFlash(list, flash, layout_);
  ui_.draw(list, engine.world(), layout_, &pointer_.current());
  if (!flash.edges) drawFlash(list, flash, layout_);
  ads_.draw(list, ui_.font(), layout_, engine.unscaledTime());
  debug_.record(realDt, frameMs, engine.lastPhysicsMs());
  debug_.draw(*ImGui::GetForegroundDrawList(), ui_.font(), engine.activeSceneIndex());
  ImGui::Render();
  prepareMs_ = scene_->lastGatherMs() +
               std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - uiBegin).count();
  uiDrawer_->draw(*ImGui::GetDrawData(), fbWidth, fbHeight);
}

Picture GameWindow::capture() const {
  // Call this after draw and before present: once the buffers are swapped, the back buffer's
  // contents are undefined.
  glReadBuffer(GL_BACK);
  return readFramebuffer(pixelWidth(), pixelHeight());
}

void GameWindow::present() { glfwSwapBuffers(window_); }

}  // namespace axle
