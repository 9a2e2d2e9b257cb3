// The car's rear part: when a segment is gained it glides back to its place on that segment
// (`v3`, offset from its start by the car model's type), and when one is lost it glides
// forward, to `v31` when the car has become bare (`i` = 1, reset on arrival) and otherwise to
// `v3` on the segment it was moved to. A command given while the other glide runs waits.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace axle {

class rearback : public Component {
  AXLE_COMPONENT(rearback)
 public:
  bool getback = false;     // command: glide to v3
  bool getforward = false;  // command: glide forward
  float zp = 0;             // the opponent writes it when it gains a segment
  std::int32_t i = 0;       // 1: the forward glide returns to v31
  bool hammer = false;
  bool limo = false;
  bool sport = false;

  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  float back = 1.3f;
  bool oneback = false;   // the glide back runs
  bool onefront = false;  // the forward glide runs
  Vec3 v3{};              // back position (local)
  Vec3 v31{};             // start position (local)
};

}  // namespace axle
