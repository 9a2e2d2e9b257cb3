// Where the frame loop samples the pointer from: the window's mouse, or a session script. Both
// give the raw pointer; the engine routes a tap to the UI button under it (engine/ui_taps.h).
#pragma once

#include "platform/pointer.h"

namespace axle {

class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // Called once per frame; returns the pointer state for this frame.
  virtual Pointer sample() = 0;
  // Something drawn over the game (the window's ad overlay) already took this frame's tap: the
  // game still sees the pointer, but no UI button is pressed.
  virtual bool tapTaken() const { return false; }
};

// Turns a stream of down / move / up commands into per-frame pressed, held and released.
class ScriptedPointer : public PointerSource {
 public:
  void down(Vec2 at) {
    wantDown_ = true;
    position_ = at;
  }
  void up() { wantDown_ = false; }
  void move(Vec2 to) { position_ = to; }
  bool isDown() const { return wantDown_; }
  // The next frame's tap is taken by something drawn over the game (a replayed ad overlay).
  void takeNextTap() { takeNext_ = true; }
  bool tapTaken() const override { return taken_; }
  Pointer sample() override {
    taken_ = takeNext_;
    takeNext_ = false;
    Pointer p;
    p.position = position_;
    p.held = wantDown_;
    p.pressed = wantDown_ && !wasDown_;
    p.released = !wantDown_ && wasDown_;
    wasDown_ = wantDown_;
    return p;
  }

 private:
  bool wantDown_ = false;
  bool wasDown_ = false;
  bool takeNext_ = false;
  bool taken_ = false;
  Vec2 position_{};
};

}  // namespace axle
