// A mine hidden on the track (or on whatever carries it) until something sets `mineon`: it then
// drops onto the ground below, detaches, shows itself and becomes solid. The landing effect
// `expose` plays on the first landing only. The opponent blows it up (tag "mine").
#pragma once

#include <vector>

#include "platform/component.h"

namespace axle {

class BoxCollider;
class MeshRenderer;
class ParticleEffect;

class mine : public Component {
  AXLE_COMPONENT(mine)
 public:
  bool mineon = false;  // request one drop attempt; cleared after it

 private:
  bool one = false;  // the landing effect has played
  ParticleEffect* expose = nullptr;

 public:
  void describe(FieldVisitor& v) override;
  void creation() override;
  void frame() override;

 private:
  void drop();
  void arm(bool on);

  // Its colliders and renderers, found once at creation.
  std::vector<BoxCollider*> colliders_;
  std::vector<MeshRenderer*> renderers_;
};

}  // namespace axle
