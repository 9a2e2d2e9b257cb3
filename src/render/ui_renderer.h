// The UI pass: every drawn UI element (see ui_walk.h) as Dear ImGui draw-list shapes on the
// letterboxed canvas, later elements on top, in one display font.
//
// Images are rounded panels with a soft drop shadow (full-screen tints stay square; a filled
// image shows `fill` of its width, left to right); sliders a dark rounded track with the
// value's share in their colour; buttons a rounded rectangle in their colour or, when
// disabled, their disabled colour, darkened while the finger holds them; texts one line
// centred in their rectangle at `fontSize` canvas pixels, with a soft shadow. Some elements
// are drawn as what they stand for, picked from the scene's names when its structure changes:
// the gem counter's icon and the payout's gems are cut gems, the drag hint's square a hand,
// the rocket / barrel / mine chips plain badges, and the sound and vibrate toggles show an
// icon and ON or OFF (white is on). The car's "+1" / "-1" popups float over the race only:
// they are drawn last, and not at all while a full-screen layer (the level-complete panel,
// the reward popup, the lose screen) is up, so they never show over a menu. The payout's gems
// fly over every panel to the counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas_layout.h"

struct ImDrawList;
struct ImFont;

namespace axle {

class UiElement;
class World;
struct Pointer;

class UiRenderer {
 public:
  enum class Look : std::uint8_t { Panel, Gem, Hand, Badge, SoundToggle, VibrateToggle, Popup, PayoutGem };

  // Adds the UI font to the current ImGui context's atlas (before the atlas is built).
  // A missing font falls back to ImGui's own, with a one-line warning in `warning`.
  void loadFont(const char* ttfPath, std::string& warning);
  // `finger`: where the player's finger is, for the pressed look; none: nothing is pressed.
  void draw(ImDrawList& list, const World& world, const CanvasLayout& layout,
            const Pointer* finger = nullptr);
  ImFont* font() const { return font_; }
  // How an element is drawn (Panel for the plain ones); after a draw() of its world.
  Look lookOf(const UiElement& element) const;

 private:
  struct Entry {
    const UiElement* element;
    Look look;
  };
  void rebuild(const World& world);

  ImFont* font_ = nullptr;
  std::vector<Entry> looks_;  // the elements drawn in a look of their own, sorted
  std::vector<Entry> last_;   // this frame's popups and payout gems, held back until the end
  const World* world_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
};

// Canvas pixels the UI font is rasterised at; texts of other sizes are scaled from it.
inline constexpr float kUiFontPixels = 64.0f;

}  // namespace axle
