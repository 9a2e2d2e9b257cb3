/*
 * Paints a world's UI elements into an ImGui draw list. draw() first refreshes a table of special
 * looks when the world or its structure has changed, then walks the elements and hands each one
 * with its look to a UiPainter, which turns canvas rectangles into window pixels and adds the
 * shapes. Later shapes cover earlier ones, so the order of calls is the stacking order; popups and
 * payout gems are held back until the walk is over. loadFont() has to run before any text is
 * drawn, because the painter uses the font without checking it.
 */
#include "render/ui_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui_walk.h"
#include "platform/pointer.h"
#include "platform/scene_object.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "platform/world.h"
#include "render/imgui_drawer.h"
#include "shared/scene_names.h"

namespace axle {

namespace {

ImU32 toImGui(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImU32 rgba(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

constexpr Color kSliderTrack{0, 0, 0, 0.35f};
// Multiplied by the layout's scale before use, so corners keep their proportion when the window is
// resized.
constexpr float kMaxRounding = 34.0f;  // canvas pixels

// Full width and half the height are enough. Such a rectangle gets square corners, no shadow and
// no darkening when pressed.
bool fullScreen(const Rect& r) { return r.width >= kCanvasWidth && r.height >= kCanvasHeight * 0.5f; }

// A plain mean of the channels, not weighted for the eye; the limits it is compared with below
// (0.4 for dark words, 0.9 for a toggle that is on) are on this scale.
float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

// A full-screen layer: a visible image over the whole canvas.
bool coversCanvas(const UiElement& element) {
  const auto* image = dynamic_cast<const UiImage*>(&element);
  return image && image->color.a > 0 && fullScreen(image->canvasRect());
}

// Holds references to the list and the layout, so it must not outlive the draw() call that builds
// it.
struct UiPainter {
  ImDrawList& list;
  ImFont* font;
  const CanvasLayout& layout;
  const Pointer* finger;

  // Takes the tightest limit, in window pixels. At scale 1 a 200 by 100 panel gets 0.28 * 100 =
  // 28, while a 300 by 200 one would get 56 and is held at 34.
  float rounding(const Rect& window) const {
    return std::min({window.width * 0.5f, window.height * 0.5f, kMaxRounding * layout.scale,
                     std::min(window.width, window.height) * 0.28f});
  }

  // `widthShare` is the part of the width painted, measured from the left edge; this is how bars
  // and sliders fill. At zero or below nothing is drawn, not even a shadow.
  void panel(const Rect& canvas, float widthShare, Color color, bool shadow, bool pill = false) const {
    if (color.a <= 0 || widthShare <= 0) return;
    const Rect r = layout.toWindow(canvas);
    if (fullScreen(canvas)) {
      list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width * widthShare, r.y + r.height),
                         toImGui(color));
      return;
    }
    // Taken from the whole rectangle rather than the painted share, so the requested rounding does
    // not change as a bar fills.
    const float round = pill ? std::min(r.width, r.height) * 0.5f : rounding(r);
    // A more transparent panel gets no shadow, since the dark band would show through it.
    if (shadow && color.a > 0.8f) {
      // Only the shadow's lower band: the panel hides the rest of it.
      const float drop = 7 * layout.scale;
      // For a panel 100 high at y = 0 with rounding 28 and scale 1, the band starts at max(7, 72)
      // = 72 and ends at 107, so 7 pixels stay visible below the panel.
      const float top = std::max(r.y + drop, r.y + r.height - round);
      list.AddRectFilled(ImVec2(r.x + drop * 0.3f, top),
                         ImVec2(r.x + r.width * widthShare + drop * 0.3f, r.y + r.height + drop),
                         rgba(0, 0, 0, 0.22f * color.a), round, ImDrawFlags_RoundCornersBottom);
    }
    // Has to follow the shadow, whose upper part it covers.
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width * widthShare, r.y + r.height), toImGui(color),
                       round);
    // A soft light along the top edge: panels read as raised.
    if (color.a > 0.8f && r.height > 20 * layout.scale)
      list.AddRectFilled(ImVec2(r.x + round * 0.5f, r.y + r.height * 0.08f),
                         ImVec2(r.x + r.width * widthShare - round * 0.5f, r.y + r.height * 0.22f),
                         rgba(1, 1, 1, 0.12f * color.a), round * 0.5f);
  }

  // Builds the gem from a full outline, a lighter facet at the upper left and a darker one at the
  // lower right, then a pale rim over their edges. The points of each filled shape run clockwise
  // on screen, which ImGui's anti-aliased edges depend on.
  void gem(const Rect& canvas, Color color) const {
    const Rect r = layout.toWindow(canvas);
    const float cx = r.x + r.width * 0.5f, w = r.width * 0.5f, top = r.y + r.height * 0.18f,
                mid = r.y + r.height * 0.42f, bottom = r.y + r.height * 0.95f;
    const ImVec2 crown[] = {
        {cx - w * 0.55f, top}, {cx + w * 0.55f, top}, {cx + w, mid}, {cx, bottom}, {cx - w, mid}};
    list.AddConvexPolyFilled(crown, 5, toImGui(color));
    const Color light{std::min(1.0f, color.r + 0.35f), std::min(1.0f, color.g + 0.35f),
                      std::min(1.0f, color.b + 0.35f), color.a};
    const ImVec2 facet[] = {{cx - w * 0.55f, top}, {cx + w * 0.1f, top}, {cx - w * 0.1f, mid}, {cx - w, mid}};
    list.AddConvexPolyFilled(facet, 4, toImGui(light));
    // Blue is reduced less than red and green, so the shaded side leans towards blue.
    const Color dark{color.r * 0.6f, color.g * 0.6f, color.b * 0.7f, color.a};
    const ImVec2 side[] = {{cx + w * 0.2f, mid}, {cx + w, mid}, {cx, bottom}};
    list.AddConvexPolyFilled(side, 3, toImGui(dark));
    list.AddPolyline(crown, 5, rgba(1, 1, 1, 0.7f * color.a), ImDrawFlags_Closed, 2.0f * layout.scale);
  }

  // A hand with its finger up, as a finger drags.
  void hand(const Rect& canvas, Color color) const {
    const Rect r = layout.toWindow(canvas);
    const ImU32 c = toImGui(color), outline = rgba(0.1f, 0.1f, 0.15f, 0.8f * color.a);
    // One tenth of the width, used for vertical measures too: the hand keeps its shape whatever
    // the rectangle's height, and reaches 9.5 units down.
    const float u = r.width / 10;
    const ImVec2 palm0(r.x + 2.5f * u, r.y + 4.5f * u), palm1(r.x + 8.5f * u, r.y + 9.5f * u);
    list.AddRectFilled(palm0, palm1, c, 2 * u);
    list.AddRect(palm0, palm1, outline, 2 * u, 0, 0.35f * u);
    // Drawn after the palm, so its fill hides the palm's outline where the two overlap.
    const ImVec2 finger0(r.x + 3.0f * u, r.y + 0.3f * u), finger1(r.x + 5.0f * u, r.y + 6 * u);
    list.AddRectFilled(finger0, finger1, c, u);
    list.AddRect(finger0, finger1, outline, u, 0, 0.35f * u);
    // The folded fingers start at 5.0, 6.15 and 7.3 units and are 1.1 wide, so the last ends at
    // 8.4, just inside the palm's edge at 8.5.
    for (int k = 0; k < 3; ++k) {
      const float x = r.x + (5.0f + 1.15f * k) * u;
      list.AddRectFilled(ImVec2(x, r.y + 3.6f * u), ImVec2(x + 1.1f * u, r.y + 6.5f * u), c, 0.55f * u);
      list.AddRect(ImVec2(x, r.y + 3.6f * u), ImVec2(x + 1.1f * u, r.y + 6.5f * u), outline, 0.55f * u, 0,
                   0.3f * u);
    }
  }

  // A line centred on a point with a soft shadow under light words, or a light halo round
  // dark ones, so it reads over any sky.
  void words(const char* begin, const char* end, ImVec2 centre, float size, ImU32 color, float alpha,
             bool dark = false) const {
    // draw() has the texture for plain shapes in force, but glyphs must be read from the font's
    // own atlas. The matching pop at the end brings the shape texture back for whatever is painted
    // next.
    list.PushTextureID(font->ContainerAtlas->TexID);
    // FLT_MAX with a wrap width of 0 means the text is measured without wrapping, so a long line
    // runs past its rectangle on both sides.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end);
    const ImVec2 at(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f);
    const float drop = std::max(1.0f, size * 0.05f);
    if (dark) {
      // Two light copies, above left and below right, read as a halo at 2/5 of the cost of four.
      for (float d : {-drop, drop})
        list.AddText(font, size, ImVec2(at.x + d, at.y + d), rgba(1, 1, 1, 0.45f * alpha), begin, end);
    } else {
      list.AddText(font, size, ImVec2(at.x, at.y + drop), rgba(0, 0, 0, 0.28f * alpha), begin, end);
    }
    list.AddText(font, size, at, color, begin, end);
    list.PopTextureID();
  }

  void text(const UiText& t) const {
    if (t.text.empty() || t.color.a <= 0) return;
    const Rect r = layout.toWindow(t.canvasRect());
    const char* begin = t.text.c_str();
    // Dark words on their own (not on a button) get the halo.
    const UiImage* under = t.object().parent() ? t.object().parent()->getComponent<UiImage>() : nullptr;
    // A parent image more than half opaque counts as a panel, and the words then get the ordinary
    // shadow even when dark.
    const bool onPanel = under && under->color.a > 0.5f;
    words(begin, begin + t.text.size(), ImVec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f),
          t.fontSize * layout.scale, toImGui(t.color), t.color.a, brightness(t.color) < 0.4f && !onPanel);
  }

  // The sound or vibrate toggle: an icon over the caption and ON / OFF under it.
  void toggle(const UiButton& button, UiRenderer::Look look) const {
    const UiImage* image = button.object().getComponent<UiImage>();
    // The state is read from the colour of the image on the button's object, not from a setting:
    // white (1.0) means on, a grey of 0.7 means off. Without an image it counts as on.
    const bool on = !image || brightness(image->color) > 0.9f;
    const Rect r = layout.toWindow(button.canvasRect());
    const ImU32 ink = rgba(0.12f, 0.14f, 0.25f, 1);
    // Sizes follow the button's height. The icon is centred 2.3 units down and the state word 8.1
    // units down; the room between is left for the caption, which is not drawn here.
    const float u = r.height / 10, cx = r.x + r.width * 0.5f, cy = r.y + 2.3f * u;
    if (look == UiRenderer::Look::SoundToggle) {
      list.AddRectFilled(ImVec2(cx - 1.6f * u, cy - 0.6f * u), ImVec2(cx - 0.8f * u, cy + 0.6f * u), ink);
      const ImVec2 cone[] = {{cx - 0.8f * u, cy - 0.6f * u},
                             {cx + 0.2f * u, cy - 1.4f * u},
                             {cx + 0.2f * u, cy + 1.4f * u},
                             {cx - 0.8f * u, cy + 0.6f * u}};
      list.AddConvexPolyFilled(cone, 4, ink);
      if (on) {
        // Angles are in radians around the rightward direction, about 52 degrees to either side.
        // PathStroke clears the path, so the second arc does not join the first.
        list.PathArcTo(ImVec2(cx + 0.2f * u, cy), 0.9f * u, -0.9f, 0.9f);
        list.PathStroke(ink, 0, 0.25f * u);
        list.PathArcTo(ImVec2(cx + 0.2f * u, cy), 1.5f * u, -0.9f, 0.9f);
        list.PathStroke(ink, 0, 0.25f * u);
      }
    } else {
      list.AddRect(ImVec2(cx - 0.7f * u, cy - 1.3f * u), ImVec2(cx + 0.7f * u, cy + 1.3f * u), ink, 0.3f * u,
                   0, 0.25f * u);
      // Two strokes on each side, 1.1 and 1.55 units from the centre, clear of the outline that
      // ends at 0.7.
      if (on)
        for (float side : {-1.0f, 1.0f})
          for (int k = 0; k < 2; ++k)
            list.AddLine(ImVec2(cx + side * (1.1f + 0.45f * k) * u, cy - 0.7f * u),
                         ImVec2(cx + side * (1.1f + 0.45f * k) * u, cy + 0.7f * u), ink, 0.2f * u);
    }
    // Shared by both icons, and drawn after them so that the stroke lies on top.
    if (!on)
      list.AddLine(ImVec2(cx - 1.6f * u, cy + 1.4f * u), ImVec2(cx + 1.6f * u, cy - 1.4f * u),
                   rgba(0.85f, 0.2f, 0.2f, 1), 0.3f * u);
    const char* state = on ? "ON" : "OFF";
    words(state, state + (on ? 2 : 3), ImVec2(cx, r.y + 8.1f * u), 2.2f * u,
          on ? rgba(0.1f, 0.6f, 0.25f, 1) : rgba(0.75f, 0.2f, 0.2f, 1), 1);
  }

  // The finger is compared with the canvas rectangle, before conversion to window pixels, so its
  // position must be in canvas units. With no pointer, or a disabled button, nothing is darkened.
  void pressedLook(const UiButton& button) const {
    if (!finger || !finger->held || !button.enabled()) return;
    const Rect canvas = button.canvasRect();
    if (!canvas.contains(finger->position) || fullScreen(canvas)) return;
    const Rect r = layout.toWindow(canvas);
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), rgba(0, 0, 0, 0.22f),
                       rounding(r));
  }

  // Picks the drawing by the element's real type; a type not tested here draws nothing. `look`
  // changes only images and the two toggle buttons.
  void operator()(const UiElement& element, UiRenderer::Look look) const {
    if (auto* image = dynamic_cast<const UiImage*>(&element)) {
      if (image->color.a <= 0) return;
      switch (look) {
        case UiRenderer::Look::Gem:
        case UiRenderer::Look::PayoutGem:
          gem(image->canvasRect(), image->color);
          return;
        case UiRenderer::Look::Hand:
          hand(image->canvasRect(), image->color);
          return;
        case UiRenderer::Look::Badge:
          panel(image->canvasRect(), 1.0f, image->color, false, true);
          return;
        default:
          break;
      }
      // A filled image is a progress bar: its fill is clamped to 0..1 and it casts no shadow.
      panel(image->canvasRect(), image->filled ? clamp01(image->fill) : 1.0f, image->color, !image->filled);
    } else if (auto* slider = dynamic_cast<const UiSlider*>(&element)) {
      // The track goes down at full width first, then the value over it. At value 0 the second
      // call returns at once and only the track is left.
      panel(slider->canvasRect(), 1.0f, kSliderTrack, false);
      panel(slider->canvasRect(), slider->normalizedValue(), slider->color, false);
    } else if (auto* button = dynamic_cast<const UiButton*>(&element)) {
      panel(button->canvasRect(), 1.0f, button->enabled() ? button->color : button->disabledColor, true);
      if (look == UiRenderer::Look::SoundToggle || look == UiRenderer::Look::VibrateToggle)
        toggle(*button, look);
      // Comes last so that the dark veil also covers a toggle's icon.
      pressedLook(*button);
    } else if (auto* label = dynamic_cast<const UiText*>(&element)) {
      text(*label);
    }
  }
};

// What an element is drawn as, from its object's name and tag.
UiRenderer::Look classify(const UiElement& element) {
  const SceneObject& o = element.object();
  const std::string& name = o.name();
  if (dynamic_cast<const UiText*>(&element) &&
      (name == names::kTirePopup || name == names::kSecondTirePopup || name == names::kLossPopup))
    return UiRenderer::Look::Popup;
  if (dynamic_cast<const UiImage*>(&element)) {
    if (name == "gemicon") return UiRenderer::Look::Gem;
    if (o.tag() == tags::kGemIcon) return UiRenderer::Look::PayoutGem;
    if (name == "hand") return UiRenderer::Look::Hand;
    // An image that shares its object with a button keeps the ordinary panel look.
    if ((name == "rocket" || name == "barrel" || name == "mine") && !o.getComponent<UiButton>())
      return UiRenderer::Look::Badge;
  } else if (auto* button = dynamic_cast<const UiButton*>(&element)) {
    if (button->operation == "sound") return UiRenderer::Look::SoundToggle;
    if (button->operation == "haptic") return UiRenderer::Look::VibrateToggle;
  }
  return UiRenderer::Look::Panel;
}

}  // namespace

void UiRenderer::loadFont(const char* ttfPath, std::string& warning) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // Probes the file first because ImGui's own loader asserts on one it cannot open; a missing font
  // should end in a warning and the built-in font.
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

// Collects only the elements whose look is special; lookOf() reads a missing entry as Panel. The
// entries are bare pointers, so they hold only while the world's structure stays the same.
void UiRenderer::rebuild(const World& world) {
  looks_.clear();
  world.forEachObject([&](const SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* ui = dynamic_cast<const UiElement*>(c.get()))
        if (const Look look = classify(*ui); look != Look::Panel) looks_.push_back({ui, look});
  });
  // Makes room now for the elements that draw() holds back, so filling that list need not allocate
  // during a frame.
  last_.reserve(static_cast<std::size_t>(std::count_if(looks_.begin(), looks_.end(), [](const Entry& e) {
    return e.look == Look::Popup || e.look == Look::PayoutGem;
  })));
  // Ordered by address because lookOf() does a binary search with the same comparison.
  std::sort(looks_.begin(), looks_.end(),
            [](const Entry& a, const Entry& b) { return a.element < b.element; });
}

UiRenderer::Look UiRenderer::lookOf(const UiElement& element) const {
  const auto it = std::lower_bound(looks_.begin(), looks_.end(), &element,
                                   [](const Entry& e, const UiElement* u) { return e.element < u; });
  return it != looks_.end() && it->element == &element ? it->look : Look::Panel;
}

void UiRenderer::draw(ImDrawList& list, const World& world, const CanvasLayout& layout,
                      const Pointer* finger) {
  // Names and tags are looked at only here, so a change to them that leaves the structure version
  // alone keeps the old look.
  if (&world != world_ || world.structureVersion() != version_) {
    world_ = &world;
    version_ = world.structureVersion();
    rebuild(world);
  }
  const Rect canvas = layout.canvasRect();
  // The last argument intersects this with the clip rectangle already in force, so drawing stays
  // inside both.
  list.PushClipRect(ImVec2(canvas.x, canvas.y), ImVec2(canvas.x + canvas.width, canvas.y + canvas.height),
                    true);
  list.PushTextureID(kPlainShapes());
  const UiPainter paint{list, font_, layout, finger};
  // Empties the list but keeps its capacity for the next frame.
  last_.clear();
  bool covered = false;
  forEachDrawnUi(world, [&](const UiElement& element) {
    const Look look = lookOf(element);
    if (look == Look::Popup || look == Look::PayoutGem) {
      last_.push_back({&element, look});
      return;
    }
    // Once set it stays set for the frame, so a covering layer hides popups whether it comes
    // before or after them in the walk.
    covered = covered || coversCanvas(element);
    paint(element, look);
  });
  // Held-back elements keep their walk order among themselves. Under a covering layer the popups
  // are dropped, while payout gems still fly above it.
  for (const Entry& e : last_)
    if (!covered || e.look == Look::PayoutGem) paint(*e.element, e.look);
  list.PopTextureID();
  list.PopClipRect();
}

}  // namespace axle
