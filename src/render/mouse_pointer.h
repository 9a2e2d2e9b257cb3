// The pointer the game sees, from the mouse's left button (touch screens that report as a
// mouse work the same way). The window feeds it events as they arrive; once per frame
// advance() turns them into pressed / held / released on the reference canvas.
//
// Button changes are queued and applied one per frame, so a click that starts and ends
// between two frames still shows as one frame pressed and the next released, the way a
// finger tap would. The queue is fixed-size: when it overflows the oldest down/up pair is
// dropped, which keeps the final state right.
#pragma once

#include <array>
#include <cstddef>

#include "engine/pointer_source.h"
#include "render/canvas_layout.h"

namespace axle {

class MousePointer : public PointerSource {
 public:
  // Positions given afterwards are window positions laid out like this.
  void setLayout(const CanvasLayout& layout) { layout_ = layout; }
  void cursorMoved(Vec2 window);
  void buttonChanged(bool down, Vec2 window);
  // The window lost focus: a held button will not report its release, so release it.
  void focusLost();

  // Computes this frame's pointer; call once per frame before the engine samples it. The
  // engine hides it from the game while an ad covers it (Engine::setCover).
  const Pointer& advance();
  // The mouse as it is this frame.
  const Pointer& current() const { return current_; }
  // One of the window's overlays took this frame's tap; the engine presses no UI button for it.
  void takeTap() { tapTaken_ = true; }
  Pointer sample() override { return current_; }
  bool tapTaken() const override { return tapTaken_; }

 private:
  struct Change {
    bool down = false;
    Vec2 at{};
  };
  void push(bool down, Vec2 canvas);
  bool lastQueuedDown() const;

  static constexpr std::size_t kQueue = 16;
  CanvasLayout layout_;
  std::array<Change, kQueue> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  Vec2 cursor_{};
  bool down_ = false;
  bool tapTaken_ = false;
  Pointer current_;
};

}  // namespace axle
