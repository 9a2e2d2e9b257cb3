// A rear piece that attaches itself to `body` at creation and glides, when the cars tell it
// to, between its place on the bare car (`v31`) and its place on a segment (`v3`, picked by
// the car model's type flag), turning straight on the way. A command given while the other
// glide runs waits until that glide has arrived.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class rear : public Component {
  AXLE_COMPONENT(rear)
 public:
  SceneObject* body = nullptr;
  bool checky = false;    // command: glide to v3
  bool unchecky = false;  // command: glide back to v31

 private:
  Vec3 v3{0, 0.85f, -1.2f};  // local target on a segment
  Vec3 v31{};                // local start on body

 public:
  bool hammer = false;
  bool limo = false;
  bool police = false;
  bool sport = false;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  // One frame toward `target`; true on arrival.
  bool glide(Vec3 target, float dt);

  bool onecheck = false;    // the glide to v3 runs
  bool oneuncheck = false;  // the glide to v31 runs
};

}  // namespace axle
