/*
 * Keeps the latest frame figures and a smoothed rate, and prints them as one line in a box sized
 * to the text.
 */
#include "render/debug_overlay.h"

#include <imgui.h>

#include <cstdio>

namespace axle {

namespace {
// Each frame moves the shown rate this far toward the frame's own, so it reads steadily.
constexpr float kSmoothing = 0.1f;
constexpr float kTextPixels = 18.0f;
}  // namespace

void DebugOverlay::record(float realDt, float frameMs, float physicsMs) {
  frameMs_ = frameMs;
  physicsMs_ = physicsMs;
  // A zero or negative step has no usable rate, so the last one stays; the millisecond figures
  // above are still updated.
  if (realDt <= 0) return;
  const float rate = 1.0f / realDt;
  // A rate of 0 means nothing has been measured, so the first frame sets it outright. After that,
  // a 30 fps frame moves a shown 60 to 60 - 3 = 57.
  fps_ = fps_ == 0 ? rate : fps_ + (rate - fps_) * kSmoothing;
}

void DebugOverlay::format(char* out, std::size_t size, int sceneIndex) const {
  std::snprintf(out, size, "%.1f fps  frame %.2f ms  physics %.2f ms  scene %d", static_cast<double>(fps_),
                static_cast<double>(frameMs_), static_cast<double>(physicsMs_), sceneIndex);
}

void DebugOverlay::draw(ImDrawList& list, ImFont* font, int sceneIndex) const {
  if (!shown_) return;
  char line[128];
  format(line, sizeof line, sceneIndex);
  const ImVec2 extent = font->CalcTextSizeA(kTextPixels, FLT_MAX, 0, line);
  list.AddRectFilled(ImVec2(4, 4), ImVec2(12 + extent.x, 12 + extent.y), IM_COL32(0, 0, 0, 180));
  list.AddText(font, kTextPixels, ImVec2(8, 8), IM_COL32(255, 255, 120, 255), line);
}

}  // namespace axle
