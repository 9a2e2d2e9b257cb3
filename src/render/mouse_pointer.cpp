#include "render/mouse_pointer.h"

namespace axle {

void MousePointer::cursorMoved(Vec2 window) { cursor_ = layout_.toCanvas(window); }

void MousePointer::buttonChanged(bool down, Vec2 window) {
  cursor_ = layout_.toCanvas(window);
  push(down, cursor_);
}

void MousePointer::focusLost() { push(false, cursor_); }

bool MousePointer::lastQueuedDown() const {
  return count_ == 0 ? down_ : queue_[(head_ + count_ - 1) % kQueue].down;
}

void MousePointer::push(bool down, Vec2 canvas) {
  if (down == lastQueuedDown()) return;  // repeats and releases of an unheld button
  if (count_ == kQueue) {
    // Changes alternate, so dropping the oldest two keeps the queue consistent with down_.
    head_ = (head_ + 2) % kQueue;
    count_ -= 2;
  }
  queue_[(head_ + count_) % kQueue] = {down, canvas};
  ++count_;
}

const Pointer& MousePointer::advance() {
  const bool was = down_;
  tapTaken_ = false;
  Vec2 at = cursor_;
  if (count_ > 0) {
    const Change& next = queue_[head_];
    head_ = (head_ + 1) % kQueue;
    --count_;
    down_ = next.down;
    at = next.at;
  }
  current_.held = down_;
  current_.pressed = down_ && !was;
  current_.released = !down_ && was;
  current_.position = at;
  return current_;
}

}  // namespace axle
