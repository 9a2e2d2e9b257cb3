/*
 * Paints the game's UI into an ImGui draw list. draw clips to the canvas and lets forEachDrawnUi
 * hand the elements to a UiPainter, which picks shapes by the element's dynamic type and converts
 * canvas rectangles to window pixels through the layout. Text uses the font that loadFont stored,
 * so loadFont has to run before draw.
 */
#include "render/ui_renderer.h"

#include <imgui.h>

#include <cstdio>

#include "engine/ui_walk.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace axle {

namespace {

ImU32 toImGui(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

constexpr Color kSliderTrack{0, 0, 0, 0.35f};

struct UiPainter {
  ImDrawList& list;
  ImFont* font;
  const CanvasLayout& layout;

  void rect(const Rect& canvas, float widthShare, Color color) const {
    // The share scales the width after conversion, so the left edge stays put: 0.25 of a 200-pixel
    // rectangle fills its first 50 pixels.
    if (color.a <= 0 || widthShare <= 0) return;
    const Rect r = layout.toWindow(canvas);
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width * widthShare, r.y + r.height), toImGui(color));
  }

  void text(const UiText& t) const {
    if (t.text.empty() || t.color.a <= 0) return;
    const Rect r = layout.toWindow(t.canvasRect());
    const float size = t.fontSize * layout.scale;
    const char* begin = t.text.c_str();
    const char* end = begin + t.text.size();
    // A wrap width of 0 turns wrapping off.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end);
    // Text larger than its rectangle overhangs both sides equally: 120 pixels in 100 start 10 to
    // the left.
    const ImVec2 at(r.x + (r.width - extent.x) * 0.5f, r.y + (r.height - extent.y) * 0.5f);
    list.AddText(font, size, at, toImGui(t.color), begin, end);
  }

  void operator()(const UiElement& element) const {
    if (auto* image = dynamic_cast<const UiImage*>(&element)) {
      rect(image->canvasRect(), image->filled ? clamp01(image->fill) : 1.0f, image->color);
    } else if (auto* slider = dynamic_cast<const UiSlider*>(&element)) {
      rect(slider->canvasRect(), 1.0f, kSliderTrack);
      // Painted after the track and over it, so the track shows only where the value's share ends.
      rect(slider->canvasRect(), slider->normalizedValue(), slider->color);
    } else if (auto* button = dynamic_cast<const UiButton*>(&element)) {
      rect(button->canvasRect(), 1.0f, button->enabled() ? button->color : button->disabledColor);
    } else if (auto* label = dynamic_cast<const UiText*>(&element)) {
      text(*label);
    }
  }
};

}  // namespace

void UiRenderer::loadFont(const char* ttfPath, std::string& warning) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // Probes the file first because ImGui's own loader can assert on one it cannot open; font_ then
  // stays null and the fallback below runs.
  if (std::FILE* f = std::fopen(ttfPath, "rb")) {
    std::fclose(f);
    font_ = atlas.AddFontFromFileTTF(ttfPath, kUiFontPixels);
  }
  if (!font_) {
    warning = std::string("axle play: UI font ") + ttfPath + " not found, using the built-in font";
    ImFontConfig config;
    config.SizePixels = kUiFontPixels;
    font_ = atlas.AddFontDefault(&config);
  }
}

void UiRenderer::draw(ImDrawList& list, const World& world, const CanvasLayout& layout) const {
  const Rect canvas = layout.canvasRect();
  // The final true intersects this with the clip rectangle already in force; the pop below must
  // match it.
  list.PushClipRect(ImVec2(canvas.x, canvas.y), ImVec2(canvas.x + canvas.width, canvas.y + canvas.height),
                    true);
  forEachDrawnUi(world, UiPainter{list, font_, layout});
  list.PopClipRect();
}

}  // namespace axle
