// The UI pass: every drawn UI element (see ui_walk.h) as Dear ImGui draw-list shapes on the
// letterboxed canvas, later elements on top. Images are flat colour rectangles (a filled image
// shows `fill` of its width, left to right), sliders a dark track with the value's share in
// their colour, buttons a rectangle in their colour or, when disabled, in their disabled
// colour, texts one line centred in their rectangle at `fontSize` canvas pixels.
#pragma once

#include <string>

#include "render/canvas_layout.h"

struct ImDrawList;
struct ImFont;

namespace axle {

class World;

class UiRenderer {
 public:
  // Adds the UI font to the current ImGui context's atlas (before the atlas is built).
  // A missing font falls back to ImGui's own, with a one-line warning in `warning`.
  void loadFont(const char* ttfPath, std::string& warning);
  void draw(ImDrawList& list, const World& world, const CanvasLayout& layout) const;
  ImFont* font() const { return font_; }

 private:
  ImFont* font_ = nullptr;
};

// Canvas pixels the UI font is rasterised at; texts of other sizes are scaled from it.
inline constexpr float kUiFontPixels = 64.0f;

}  // namespace axle
