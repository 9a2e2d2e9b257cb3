#include "render/flash_painter.h"

#include <imgui.h>

#include <algorithm>

#include "render/imgui_drawer.h"

namespace axle {

void drawFlash(ImDrawList& list, const ScreenFlash& flash, const CanvasLayout& layout) {
  if (flash.alpha <= 0) return;
  const Rect r = layout.canvasRect();
  const Color c = flash.color;
  const ImU32 full = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * flash.alpha));
  // Plain shapes: no texture lookup for a flash over the whole picture.
  list.PushTextureID(kPlainShapes());
  if (!flash.edges) {
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), full);
    list.PopTextureID();
    return;
  }
  const ImU32 none = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 0));
  const float band = std::min(r.width, r.height) * kFlashEdgeShare;
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  // Corners, left, right, top, bottom: each band fades from its edge inwards.
  list.AddRectFilledMultiColor(ImVec2(x0, y0), ImVec2(x0 + band, y1), full, none, none, full);
  list.AddRectFilledMultiColor(ImVec2(x1 - band, y0), ImVec2(x1, y1), none, full, full, none);
  list.AddRectFilledMultiColor(ImVec2(x0, y0), ImVec2(x1, y0 + band), full, full, none, none);
  list.AddRectFilledMultiColor(ImVec2(x0, y1 - band), ImVec2(x1, y1), none, none, full, full);
  list.PopTextureID();
}

}  // namespace axle
