#include "web_game.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "engine/engine.h"
#include "page_calls.h"

namespace axle {

namespace {

// A tab in the background gets no frames; coming back must not jump the race ahead.
constexpr float kLongestFrame = 0.1f;

}  // namespace

bool WebGame::open(const WebOptions& options, std::string& error) {
  const std::optional<AutopilotSkill> skill = AutopilotSkill::parse(options.skill);
  if (!skill) {
    error = "skill: expected expert, beginner or a number from 0 to 1";
    return false;
  }
  SessionOptions session;
  session.dataDir = kDataDir;
  session.levelsDir = kLevelsDir;
  session.seed = options.seed;
  session.ads = options.ads;
  session.headless = false;
  // The level files are those the build checked; each scene load still runs its layout rules.
  session.checkLevels = false;
  if (!session_.open(session, error)) return false;

  // An opaque canvas: the page composites it without blending. GLFW keeps the hint for the
  // window GameWindow opens (which asks for the stencil its shadows use).
  glfwInit();
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  WindowOptions window;
  window.width = options.width;
  window.height = options.height;
  if (!window_.open(window, error)) return false;
  Engine& engine = session_.engine();
  haptics_ = std::make_unique<WebHaptics>(session_.haptics());
  engine.setHaptics(haptics_.get());
  ads_ = std::make_unique<LocalAdScreen>(session_.ads());
  window_.setAdScreen(ads_.get());
  if (options.autopilot) {
    autopilot_ = std::make_unique<Autopilot>(engine, *skill);
    loopOptions_.pointer = autopilot_.get();
  }
  // After the store's own flush: the page keeps what this frame wrote.
  engine.addEndOfFrameTask([] { axle_page_store_sync(); });
  loop_ = std::make_unique<WindowLoop>(engine, window_, loopOptions_);
  return true;
}

void WebGame::frame(double nowMs) {
  const float dt = lastMs_ < 0 ? 1.0f / 60.0f : static_cast<float>((nowMs - lastMs_) / 1000.0);
  lastMs_ = nowMs;
  loop_->frame(std::clamp(dt, 0.0f, kLongestFrame));
  if (!drawn_) {
    drawn_ = true;
    axle_page_first_frame();
  }
}

void WebGame::resize(int width, int height) {
  if (width > 0 && height > 0) glfwSetWindowSize(window_.handle(), width, height);
}

}  // namespace axle
